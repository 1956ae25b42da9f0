#include "CLocNames.h"

#include "Automation/Locale.h"
#include "mCorva.h"

namespace corva {

CLocNames::CLocNames()
    : solutionName_(LoadResString(1601)),
      tagFieldName_(LoadResString(1602)),
      tagCounterName_(LoadResString(1603)),
      userActionCell_(LoadResString(1604)),
      userAssocRowCell_(LoadResString(1605)),
      userAssocStatusCell_(LoadResString(1606)),
      userShapeSelectedCell_(LoadResString(1607)),
      userTagFieldCell_(LoadResString(1608)),
      userTagShownInLabelCell_(LoadResString(1609)),
      connectionsAssociationCell_(LoadResString(1610)),
      datasheetWindowName_(LoadResString(1611)),
      projectExplorerWindowName_(LoadResString(1612)),
      listSeparator_(GetListSeparator()) {}

// The locale's list separator read into a buffer of 10 characters: a
// separator that does not fit with its terminating NUL leaves no NUL in the
// buffer and so reads as empty text.
std::string CLocNames::GetListSeparator() {
  constexpr std::size_t kBuffer = 10;
  const std::string& separator = ole::Locale::Current().listSeparator;
  const std::size_t size = separator.size() + 1;  // the size the locale reports
  if (size > kBuffer) return {};
  return separator;
}

void CLocNames::BuildDispatchTable(ole::DispatchTable<CLocNames>& t) {
  using Get = std::string (CLocNames::*)() const;
  const std::pair<const char*, Get> members[] = {
      {"SolutionName", &CLocNames::SolutionName},
      {"TagFieldName", &CLocNames::TagFieldName},
      {"TagCounterName", &CLocNames::TagCounterName},
      {"DatasheetWindowName", &CLocNames::DatasheetWindowName},
      {"ProjectExplorerWindowName", &CLocNames::ProjectExplorerWindowName},
      {"UserActionCell", &CLocNames::UserActionCell},
      {"UserAssocRowCell", &CLocNames::UserAssocRowCell},
      {"UserAssocStatusCell", &CLocNames::UserAssocStatusCell},
      {"UserShapeSelectedCell", &CLocNames::UserShapeSelectedCell},
      {"UserTagFieldCell", &CLocNames::UserTagFieldCell},
      {"UserTagShownInLabelCell", &CLocNames::UserTagShownInLabelCell},
      {"ConnectionsAssociationCell", &CLocNames::ConnectionsAssociationCell},
      {"ListSeparator", &CLocNames::ListSeparator},
  };
  for (const auto& member : members) {
    const auto get = member.second;
    t.Property(member.first, [get](CLocNames& self, auto) { return ole::Variant((self.*get)()); });
  }
}

}  // namespace corva

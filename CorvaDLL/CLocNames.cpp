/*
 * Reads the localised names and the list separator into strings once, at construction, and offers
 * them by name to automation clients. Later calls return copies of those strings, so a locale
 * changed afterwards does not show until a new object is made. The registration runs over one
 * table of name and getter pairs, which works because the getters share a signature.
 */
#include "CLocNames.h"

#include "Automation/Locale.h"
#include "CorvaDLL/CorvaStrings.h"
#include "mCorva.h"

namespace corva {

CLocNames::CLocNames()
    : solutionName_(LoadResString(str::kSolutionName)),
      tagFieldName_(LoadResString(str::kTagField)),
      tagCounterName_(LoadResString(str::kCounterField)),
      userActionCell_(LoadResString(str::kActionCell)),
      userAssocRowCell_(LoadResString(str::kAssocRowCell)),
      userAssocStatusCell_(LoadResString(str::kAssocStatusCell)),
      userShapeSelectedCell_(LoadResString(str::kShapeSelectedCell)),
      userTagFieldCell_(LoadResString(str::kTagFieldCell)),
      userTagShownInLabelCell_(LoadResString(str::kTagShownInLabelCell)),
      connectionsAssociationCell_(LoadResString(str::kAssociationCell)),
      datasheetWindowName_(LoadResString(str::kDatasheetWindowName)),
      projectExplorerWindowName_(LoadResString(str::kProjectExplorerWindowName)),
      listSeparator_(GetListSeparator()) {}

// The locale's list separator read into a buffer of 10 characters: a
// separator that does not fit with its terminating NUL leaves no NUL in the
// buffer and so reads as empty text.
std::string CLocNames::GetListSeparator() {
  // The terminating NUL counts towards the ten: a separator of 9 characters gives size 10 and is
  // returned, one of 10 gives 11 and comes back empty.
  constexpr std::size_t kBuffer = 10;
  const std::string& separator = ole::Locale::Current().listSeparator;
  const std::size_t size = separator.size() + 1;  // the size the locale reports
  if (size > kBuffer) return {};
  return separator;
}

void CLocNames::BuildDispatchTable(ole::DispatchTable<CLocNames>& t) {
  using Get = std::string (CLocNames::*)() const;
  // A getter that is not const or returns another type does not convert to Get and needs a
  // registration of its own.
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
    // Copied out because members is a local array: the lambda stays in the table after this
    // function returns, so it must hold the getter by value.
    const auto get = member.second;
    t.Property(member.first, [get](CLocNames& self, auto) { return ole::Variant((self.*get)()); });
  }
}

}  // namespace corva

#include "FormbayDLL/Datasheets/cDatasheet.h"

#include "FormbayDLL/Commands/DialogFactory.h"
#include "FormbayDLL/mDialogGlobals.h"

namespace formbay {

cDatasheet::~cDatasheet() = default;

std::int16_t cDatasheet::GetIndex(std::string_view list, std::string_view item,
                                  std::string_view delimiter) {
  const std::vector<std::string> entries =
      delimiter.empty() ? SplitValueList(list) : SplitValueList(list, delimiter.front());
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i] == item) return static_cast<std::int16_t>(i);
  return -1;
}

void cDatasheet::OpenDatasheet(const std::string&, const std::string&) {
  RaiseNotBuilt("cDatasheet");
}
void cDatasheet::NextDatasheet(const std::string&, const std::string&) {
  RaiseNotBuilt("cDatasheet");
}
void cDatasheet::CloseDatasheet(const std::string&) { RaiseNotBuilt("cDatasheet"); }
void cDatasheet::AddNavigationRecord() { RaiseNotBuilt("cDatasheet"); }
void cDatasheet::PrintDatasheets(const std::string&) { RaiseNotBuilt("cDatasheet"); }
void cDatasheet::PrintCategoryDatasheets(const std::string&) { RaiseNotBuilt("cDatasheet"); }
void cDatasheet::ShowForm() { RaiseNotBuilt("cDatasheet"); }

}  // namespace formbay

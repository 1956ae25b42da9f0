#include "FormbayDLL/Datasheets/cDatasheet.h"

#include "CorvaDLL/CLocNames.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "FormbayDLL/DialogsContext.h"
#include "FormbayDLL/mDialogGlobals.h"

namespace formbay {

cDatasheet::~cDatasheet() = default;

char cDatasheet::Delimiter() {
  const std::string& delimiter = Context().ListDelimiter;
  return delimiter.empty() ? '\x03' : delimiter.front();
}

void cDatasheet::ShowFailure(std::int32_t row, const std::exception& e) {
  (void)formbay::ShowMessage(LoadResString(row) + "\r\n" + DescriptionOf(e), corva::kMbCritical,
                             Globals().LocNames()->SolutionName());
}

std::int16_t cDatasheet::GetIndex(std::string_view list, std::string_view item,
                                  std::string_view delimiter) {
  const std::vector<std::string> entries =
      delimiter.empty() ? SplitValueList(list) : SplitValueList(list, delimiter.front());
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i] == item) return static_cast<std::int16_t>(i);
  return -1;
}

}  // namespace formbay

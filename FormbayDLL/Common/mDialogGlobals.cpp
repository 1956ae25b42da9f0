#include "FormbayDLL/Common/mDialogGlobals.h"

#include "Automation/StringTable.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "LedgeryDLL/Data/mText.h"

std::string_view FormbayStrings();

namespace formbay {

const ole::StringTable& OwnStringTable() {
  static const ole::StringTable table(FormbayStrings());
  return table;
}

void LoadTemplateNames(DialogsContext& context) {
  const ole::StringTable& strings = OwnStringTable();
  context.NewDrawingTemplate = strings.Load(8525);
  context.NewDatasheetTemplate = strings.Load(8526);
  context.NewListTemplate = strings.Load(8527);
  context.NewSheetFormatTemplate = strings.Load(8528);
  context.EditTagCaption = strings.Load(8701);
}

std::vector<std::string> SplitValueList(std::string_view text, char delimiter) {
  std::vector<std::string> entries = ledgery::Split(text, delimiter);
  if (entries.size() == 1) entries = ledgery::Split(text, ';');
  return entries;
}

std::string DatasheetNameOf(std::string_view documentName) {
  return std::string(documentName.substr(0, documentName.find(".kxt")));
}

}  // namespace formbay

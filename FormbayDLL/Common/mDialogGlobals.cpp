/*
 * Holds the library's string table and the text helpers that work without a context.
 */
#include "FormbayDLL/Common/mDialogGlobals.h"

#include "Automation/StringTable.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/FormbayStrings.h"
#include "LedgeryDLL/Data/mText.h"

std::string_view FormbayStrings();

namespace formbay {

const ole::StringTable& OwnStringTable() {
  // Built on the first call and kept until the program ends, so references to it stay valid.
  static const ole::StringTable table(FormbayStrings());
  return table;
}

void LoadTemplateNames(DialogsContext& context) {
  const ole::StringTable& strings = OwnStringTable();
  context.NewDrawingTemplate = strings.Load(str::kNewDrawingTemplate);
  context.NewDatasheetTemplate = strings.Load(str::kNewDatasheetTemplate);
  context.NewListTemplate = strings.Load(str::kNewListTemplate);
  context.NewSheetFormatTemplate = strings.Load(str::kNewSheetFormatTemplate);
  context.EditTagCaption = strings.Load(str::kEditTagCaption);
}

std::vector<std::string> SplitValueList(std::string_view text, char delimiter) {
  std::vector<std::string> entries = ledgery::Split(text, delimiter);
  // With character 3 as delimiter, "a;b" first gives one entry and is then split into "a" and "b".
  if (entries.size() == 1) entries = ledgery::Split(text, ';');
  return entries;
}

std::string DatasheetNameOf(std::string_view documentName) {
  // "Pump.kxt" gives "Pump"; without the extension, find answers npos and substr takes the whole
  // name.
  return std::string(documentName.substr(0, documentName.find(".kxt")));
}

}  // namespace formbay

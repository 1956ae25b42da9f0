// CWorkbookListOutput: the list written into the active sheet of a workbook
// through the spreadsheet application, late bound by member name. The title
// goes to A1, the heading ("Tag" and the column fields) to row 3, rows 1 to
// 3 bold at size 10, the columns fitted to the header; component rows start
// at row 5. An existing workbook is opened and its active sheet cleared and
// rewritten, its other sheets kept. Values are written as texts.
//
// Opening goes on past its own failures, as a missing file makes the open
// fail; when no sheet could be taken (a file that is no workbook) the open
// raises the first failure, and so does every later step.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Automation/AutomationError.h"
#include "Automation/Dispatch.h"
#include "Automation/Variant.h"
#include "FormbayDLL/Common/DialogsPart.h"
#include "FormbayDLL/Lists/IListOutput.h"

namespace formbay {

class CWorkbookListOutput : public IListOutput, private DialogsPart {
 public:
  // `application` is the spreadsheet application the dialog attached to or
  // started; a column field named `tagFieldName` gets no heading of its own.
  CWorkbookListOutput(DialogsContextRef context, ole::DispatchPtr application, std::string projectPath,
                      std::string tagFieldName);

  std::string Open(const std::string& typedName) override;
  void WriteHeader(const std::vector<std::string>& columnFields,
                   const std::optional<std::string>& documentName) override;
  void WriteRow(const std::string& tag, const std::vector<std::string>& values) override;
  void Finish(bool view) override;
  void Close() override;

 private:
  const ole::DispatchPtr& Sheet() const;
  void WriteCell(int row, int column, const std::string& text);
  void SaveWorkbook();

  ole::DispatchPtr application_;  // released when the list is closed
  std::string projectPath_;       // folder of a name typed without one
  std::string tagFieldName_;      // the tag field, headed "Tag" in the first column
  std::string fileName_;          // the workbook file written
  bool fileExisted_ = false;      // the file was there when the list was opened
  ole::DispatchPtr objWorkbooks;  // the application's open workbooks
  ole::DispatchPtr objWorkbook;   // the workbook written: added, or opened from the file
  ole::DispatchPtr objSheet;      // its active sheet
  std::optional<ole::AutomationError> openFailure_;  // the first failure while opening
  int row_ = 5;                   // the sheet row of the next component
  ole::DispId cellsId_ = ole::kDispIdUnknown;  // the sheet's "Cells", once looked up
  ole::DispId valueId_ = ole::kDispIdUnknown;  // a cell's "Value", once looked up
};

}  // namespace formbay

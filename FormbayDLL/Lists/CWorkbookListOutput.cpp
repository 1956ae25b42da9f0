#include "FormbayDLL/Lists/CWorkbookListOutput.h"

#include "Automation/Dispatch.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/FormbayStrings.h"
#include "System/FileSystem.h"

namespace formbay {
namespace {

constexpr int kFirstDataRow = 5;

ole::DispatchPtr Get(const ole::DispatchPtr& object, std::string_view name, std::vector<ole::Variant> args = {}) {
  return ole::CallByName(ole::RequireObject(object), name, ole::kPropertyGet, args).ToObject();
}

}  // namespace

CWorkbookListOutput::CWorkbookListOutput(DialogsContextRef context, ole::DispatchPtr application,
                                         std::string projectPath, std::string tagFieldName)
    : DialogsPart(std::move(context)),
      application_(std::move(application)),
      projectPath_(std::move(projectPath)),
      tagFieldName_(std::move(tagFieldName)) {}

std::string CWorkbookListOutput::Open(const std::string& typedName) {
  fileName_ = ListOutputFileName(typedName, projectPath_, LoadResString(str::kWorkbookExtension));
  row_ = kFirstDataRow;
  objWorkbooks = objWorkbook = objSheet = nullptr;
  cellsId_ = valueId_ = ole::kDispIdUnknown;
  openFailure_.reset();
  // Each step goes on past a failure of the one before; the first failure is kept.
  const auto step = [this](const auto& action) {
    try {
      action();
    } catch (const ole::AutomationError& error) {
      if (!openFailure_) openFailure_ = error;
    }
  };
  step([&] { objWorkbooks = Get(Get(application_, "Application"), "Workbooks"); });
  // A file that is not there fails to open; the list then goes into a new workbook.
  std::optional<ole::AutomationError> openError;
  ole::DispatchPtr opened;
  try {
    opened = ole::CallMethod(ole::RequireObject(objWorkbooks), "Open", {fileName_, ole::Variant::Missing(), false})
                 .ToObject();
  } catch (const ole::AutomationError& error) {
    openError = error;
  }
  fileExisted_ = winsys::FileSystem().GetFileAttributes(fileName_) != winsys::kInvalidFileAttributes;
  if (!fileExisted_) {
    step([&] { objWorkbook = ole::CallMethod(ole::RequireObject(objWorkbooks), "Add", {1}).ToObject(); });
    step([&] { objSheet = Get(objWorkbook, "ActiveSheet"); });
  } else {
    if (openError && !openFailure_) openFailure_ = openError;
    objWorkbook = opened;
    step([&] { objSheet = Get(objWorkbook, "ActiveSheet"); });
    step([&] { ole::CallMethod(Get(Get(Get(objSheet, "Range", {"A1"}), "EntireColumn"), "EntireRow"), "ClearContents"); });
  }
  // Without a sheet the list has nowhere to go (a file that is no workbook,
  // or no spreadsheet to write it): the open fails with the first failure.
  if (!objSheet && openFailure_) throw *openFailure_;
  return fileName_;
}

const ole::DispatchPtr& CWorkbookListOutput::Sheet() const {
  if (!objSheet && openFailure_) throw *openFailure_;
  return ole::RequireObject(objSheet);
}

void CWorkbookListOutput::WriteCell(int row, int column, const std::string& text) {
  const ole::DispatchPtr& sheet = Sheet();
  // Every cell is reached the same way: the sheet's "Cells" and the cell's
  // "Value" are looked up by name for the first one only.
  if (cellsId_ == ole::kDispIdUnknown) cellsId_ = ole::MemberId(sheet, "Cells");
  ole::Variant at[] = {row, column};
  const ole::DispatchPtr cell = sheet->Invoke(cellsId_, ole::kPropertyGet, at).ToObject();
  if (valueId_ == ole::kDispIdUnknown) valueId_ = ole::MemberId(cell, "Value");
  ole::Variant value[] = {text};
  ole::RequireObject(cell)->Invoke(valueId_, ole::kPropertyPut, value);
}

void CWorkbookListOutput::WriteHeader(const std::vector<std::string>& columnFields,
                                      const std::optional<std::string>& documentName) {
  WriteCell(1, 1,
            documentName ? LoadResString(str::kFilenameTitle) + *documentName
                         : LoadResString(str::kEntireProject));
  const ole::DispatchPtr font = Get(Get(Get(Sheet(), "Range", {"A1:A3"}), "EntireRow"), "Font");
  ole::PutProperty(font, "Bold", true);
  ole::PutProperty(font, "Size", 10);
  WriteCell(3, 1, "Tag");
  for (std::size_t c = 0; c < columnFields.size(); ++c)
    if (columnFields[c] != tagFieldName_) WriteCell(3, static_cast<int>(c) + 2, columnFields[c]);
  ole::CallMethod(Get(Get(Get(Get(Sheet(), "Range", {"A3"}), "EntireColumn"), "EntireRow"), "Columns"), "AutoFit");
}

void CWorkbookListOutput::WriteRow(const std::string& tag, const std::vector<std::string>& values) {
  const int row = row_++;
  WriteCell(row, 1, tag);
  for (std::size_t c = 0; c < values.size(); ++c) WriteCell(row, static_cast<int>(c) + 2, values[c]);
}

void CWorkbookListOutput::SaveWorkbook() {
  if (!objWorkbook && openFailure_) throw *openFailure_;
  if (fileExisted_) {
    ole::CallMethod(ole::RequireObject(objWorkbook), "Save");
  } else {
    ole::CallMethod(ole::RequireObject(objWorkbook), "SaveAs", {fileName_});
  }
}

void CWorkbookListOutput::Finish(bool view) {
  if (!view) return Close();
  SaveWorkbook();
  ole::PutProperty(ole::RequireObject(application_), "Visible", true);
}

void CWorkbookListOutput::Close() {
  // The application is let go whatever the save does.
  const ole::DispatchPtr application = std::move(application_);
  const ole::DispatchPtr workbook = objWorkbook;
  SaveWorkbook();
  ole::CallMethod(ole::RequireObject(workbook), "Close");
}

}  // namespace formbay

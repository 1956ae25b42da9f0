/*
 * Keeps a workbook's sheets and file name together and puts them on disk through XlsxWriter.
 * Late-bound calls come in through the dispatch table and end in the public methods. SaveAs sets
 * the name that Save needs, so a new workbook must go through SaveAs first.
 */
#include "Spreadsheet/Workbook.h"

#include <filesystem>

#include "Spreadsheet/SpreadsheetError.h"
#include "Spreadsheet/Workbooks.h"
#include "Spreadsheet/Worksheet.h"
#include "Spreadsheet/XlsxWriter.h"

namespace spreadsheet {

Workbook::Workbook(std::weak_ptr<Workbooks> owner, WorkbookData data, std::string fullName)
    : owner_(std::move(owner)), data_(std::move(data)), fullName_(std::move(fullName)) {}

void Workbook::SaveAs(const std::string& path) {
  if (path.empty()) RaiseSpreadsheetError("Workbook.SaveAs", "A workbook cannot be saved without a file name.");
  std::error_code ignored;
  // The same normal form as in Workbooks::OpenFile, which finds open workbooks by comparing names:
  // "/data/x/../a.xlsx" becomes "/data/a.xlsx".
  const std::string full = std::filesystem::absolute(path, ignored).lexically_normal().string();
  XlsxWriter::Write(data_, full, "Workbook.SaveAs");
  // Set only after Write has returned, so a failed save keeps the old name.
  fullName_ = full;
}

void Workbook::Save() {
  if (fullName_.empty())
    RaiseSpreadsheetError("Workbook.Save", "The workbook has no file yet; it is saved with SaveAs.");
  XlsxWriter::Write(data_, fullName_, "Workbook.Save");
}

void Workbook::Close() {
  // Nothing is saved here. The removal may drop the last reference to this workbook, so no member
  // is used after it.
  if (std::shared_ptr<Workbooks> owner = owner_.lock()) owner->Remove(*this);
}

void Workbook::BuildDispatchTable(ole::DispatchTable<Workbook>& table) {
  table
      .Property("ActiveSheet",
                [](Workbook& self, std::span<ole::Variant>) {
                  // The sheet gets a shared pointer to the book, so it stays usable after Close.
                  auto book = std::static_pointer_cast<Workbook>(self.shared_from_this());
                  return ole::Variant(std::make_shared<Worksheet>(book, self.data_.activeSheet));
                })
      .Method("SaveAs",
              [](Workbook& self, std::span<ole::Variant> args) {
                ole::RequireArgs(args, 1);
                self.SaveAs(args[0].ToString());
                return ole::Variant();
              })
      .Method("Save",
              [](Workbook& self, std::span<ole::Variant>) {
                self.Save();
                return ole::Variant();
              })
      .Method("Close", [](Workbook& self, std::span<ole::Variant>) {
        self.Close();
        return ole::Variant();
      });
}

}  // namespace spreadsheet

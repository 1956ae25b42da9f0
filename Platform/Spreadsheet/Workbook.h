// An open workbook, kept in memory: ActiveSheet, SaveAs(name), Save, Close.
// Saving writes the whole workbook as an xlsx file (XlsxWriter).
#pragma once

#include <memory>
#include <string>

#include "Automation/Dispatch.h"
#include "Spreadsheet/SheetData.h"

namespace spreadsheet {

class Workbooks;

class Workbook : public ole::Dispatchable<Workbook> {
 public:
  // `fullName` is the file it was opened from, empty for a new workbook.
  Workbook(std::weak_ptr<Workbooks> owner, WorkbookData data, std::string fullName);
  std::string TypeName() const override { return "Workbook"; }
  static void BuildDispatchTable(ole::DispatchTable<Workbook>& table);

  const std::string& FullName() const { return fullName_; }
  WorkbookData& Data() { return data_; }

  void SaveAs(const std::string& path);
  void Save();
  void Close();

 private:
  std::weak_ptr<Workbooks> owner_;  // the collection it is open in
  WorkbookData data_;               // its sheets
  std::string fullName_;            // the file it was opened from or saved to
};

}  // namespace spreadsheet

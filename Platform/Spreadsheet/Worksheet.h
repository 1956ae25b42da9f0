// A sheet of an open workbook: Cells(row, column) and Range("A1" | "A1:C3"),
// each giving a Range over the sheet.
#pragma once

#include <memory>

#include "Automation/Dispatch.h"

namespace spreadsheet {

class Workbook;

class Worksheet : public ole::Dispatchable<Worksheet> {
 public:
  Worksheet(std::shared_ptr<Workbook> workbook, int sheet) : workbook_(std::move(workbook)), sheet_(sheet) {}
  std::string TypeName() const override { return "Worksheet"; }
  static void BuildDispatchTable(ole::DispatchTable<Worksheet>& table);

 private:
  std::shared_ptr<Workbook> workbook_;  // the workbook the sheet belongs to
  int sheet_;                           // its index there
};

}  // namespace spreadsheet

// A rectangle of cells on a sheet, as Cells and Range give it: Value,
// EntireColumn, EntireRow, Columns, ClearContents, Font (Bold, Size) and
// AutoFit. AutoFit sizes each column of the range to the longest text its
// cells in the range hold at that moment.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "Automation/Dispatch.h"
#include "Spreadsheet/SheetData.h"

namespace spreadsheet {

class Workbook;

// Rows and columns from 1, both corners inside the range.
struct Area {
  int top, left, bottom, right;
  static Area Parse(std::string_view reference);  // "A1", "A1:C3"; raises on anything else
  bool AllRows() const { return top == 1 && bottom == kMaxRows; }
  bool AllColumns() const { return left == 1 && right == kMaxColumns; }
  bool Holds(const CellKey& key) const {
    return key.first >= top && key.first <= bottom && key.second >= left && key.second <= right;
  }
  long long Size() const { return static_cast<long long>(bottom - top + 1) * (right - left + 1); }
};

class Range : public ole::Dispatchable<Range> {
 public:
  Range(std::shared_ptr<Workbook> workbook, int sheet, Area area)
      : workbook_(std::move(workbook)), sheet_(sheet), area_(area) {}
  std::string TypeName() const override { return "Range"; }
  static void BuildDispatchTable(ole::DispatchTable<Range>& table);

  ole::Variant Value() const;
  void SetValue(const ole::Variant& value);
  void ClearContents();
  void AutoFit();
  // Changes the font of every cell of the range, of its rows or of its columns when it spans them.
  void ChangeFormat(const std::function<void(CellFormat&)>& change);
  CellFormat TopLeftFormat() const;

 private:
  SheetData& Sheet() const;
  std::shared_ptr<Range> Over(Area area) const { return std::make_shared<Range>(workbook_, sheet_, area); }

  std::shared_ptr<Workbook> workbook_;  // the workbook of the sheet
  int sheet_;                           // the sheet's index there
  Area area_;                           // the cells of the range
};

}  // namespace spreadsheet

/*
 * Turns late-bound Cells and Range calls into Range objects over one sheet. Cells checks its row
 * and column here, while Range hands its text to Area::Parse. Each call makes a new object from
 * the workbook pointer and the sheet index, so no cell data is copied here.
 */
#include "Spreadsheet/Worksheet.h"

#include "Spreadsheet/Range.h"
#include "Spreadsheet/SheetData.h"
#include "Spreadsheet/SpreadsheetError.h"

namespace spreadsheet {
namespace {

// Both ends are allowed: with the row limit 1048576, the rows 1 and 1048576 pass, while 0 and
// 1048577 raise.
int CellIndex(const ole::Variant& value, int limit, std::string_view what) {
  const int index = value.ToInt32();
  if (index < 1 || index > limit)
    RaiseSpreadsheetError("Worksheet.Cells", std::string(what) + " " + std::to_string(index) + " lies outside the sheet.");
  return index;
}

}  // namespace

void Worksheet::BuildDispatchTable(ole::DispatchTable<Worksheet>& table) {
  table
      .Property("Cells", ole::ArgCount{2},
                [](Worksheet& self, std::span<ole::Variant> args) {
                  ole::RequireArgs(args, 2);
                  const int row = CellIndex(args[0], kMaxRows, "Row");
                  const int column = CellIndex(args[1], kMaxColumns, "Column");
                  // A single cell is an area with equal corners: row 2, column 3 gives {2, 3, 2,
                  // 3}.
                  return ole::Variant(std::make_shared<Range>(self.workbook_, self.sheet_,
                                                              Area{row, column, row, column}));
                })
      .Property("Range", ole::ArgCount{1}, [](Worksheet& self, std::span<ole::Variant> args) {
        ole::RequireArgs(args, 1);
        return ole::Variant(std::make_shared<Range>(self.workbook_, self.sheet_, Area::Parse(args[0].ToString())));
      });
}

}  // namespace spreadsheet

// What the spreadsheet stand-in keeps of a workbook in memory: its sheets,
// their cells (value and formula), the fonts set on cells, rows and columns,
// and the column widths set by AutoFit. Rows and columns count from 1.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace spreadsheet {

constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

// A font setting; what is not set comes from the row, the column or the default.
struct CellFormat {
  std::optional<bool> bold;    // Font.Bold
  std::optional<double> size;  // Font.Size in points
  bool IsEmpty() const { return !bold && !size; }
  // This setting over another: what this one sets wins.
  CellFormat Over(const CellFormat& under) const {
    return {bold ? bold : under.bold, size ? size : under.size};
  }
};

// A cell's value: nothing, a text (kept as text, "007" stays "007"), a number or a Boolean.
using CellValue = std::variant<std::monostate, std::string, double, bool>;

struct Cell {
  CellValue value;      // the value, or the last result of the formula
  std::string formula;  // without the leading "="; empty when the cell holds a value
  CellFormat format;    // set on the cell itself
};

using CellKey = std::pair<int, int>;  // row, column

struct SheetData {
  std::string name;                      // "Sheet1"
  std::map<CellKey, Cell> cells;         // only the cells that hold something
  std::map<int, CellFormat> rowFormats;  // set on entire rows
  std::map<int, CellFormat> columnFormats;  // set on entire columns
  std::map<int, double> columnWidths;    // in characters, set by AutoFit

  // The font a cell shows: its own, over its row's, over its column's.
  CellFormat EffectiveFormat(int row, int column) const;
  // The same for a cell of the sheet whose own font is given.
  CellFormat EffectiveFormat(int row, int column, const CellFormat& own) const;
};

struct WorkbookData {
  std::vector<SheetData> sheets;  // at least one
  int activeSheet = 0;            // index into sheets
};

// The text a value shows ("" for nothing, "TRUE"/"FALSE", numbers shortest first).
std::string DisplayText(const CellValue& value);

// "A1" -> (1, 1), "AB12" -> (12, 28); nullopt for anything else ("$" signs are allowed).
std::optional<CellKey> ParseCellReference(std::string_view reference);

}  // namespace spreadsheet

/*
 * Works out the format a cell shows, the text of its value and the position a reference such as
 * "B7" names. The functions only read what they are given and change no sheet.
 */
#include "Spreadsheet/SheetData.h"

#include <cctype>
#include <cstdio>

namespace spreadsheet {

CellFormat SheetData::EffectiveFormat(int row, int column) const {
  const auto it = cells.find({row, column});
  return EffectiveFormat(row, column, it == cells.end() ? CellFormat{} : it->second.format);
}

// Builds up in layers: the column's format first, the row's over it, the cell's own on top.
CellFormat SheetData::EffectiveFormat(int row, int column, const CellFormat& own) const {
  CellFormat format;
  if (!columnFormats.empty())
    if (auto it = columnFormats.find(column); it != columnFormats.end()) format = it->second;
  if (auto it = rowFormats.find(row); it != rowFormats.end()) format = it->second.Over(format);
  return own.Over(format);
}

std::string DisplayText(const CellValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "TRUE" : "FALSE";
  if (const auto* number = std::get_if<double>(&value)) {
    char buffer[32];
    // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 shows as 0.3. The longest
    // result, with sign and exponent, fits the buffer.
    std::snprintf(buffer, sizeof buffer, "%.15g", *number);
    return buffer;
  }
  return {};
}

std::optional<CellKey> ParseCellReference(std::string_view reference) {
  std::size_t i = 0;
  if (i < reference.size() && reference[i] == '$') ++i;
  long column = 0;
  const std::size_t lettersFrom = i;
  for (; i < reference.size() && std::isalpha(static_cast<unsigned char>(reference[i])); ++i) {
    // Letters count in base 26 without a zero: "AB" is 1 * 26 + 2 = 28. The limit is tested at
    // each letter, so a long run cannot overflow.
    column = column * 26 + (std::toupper(static_cast<unsigned char>(reference[i])) - 'A' + 1);
    if (column > kMaxColumns) return std::nullopt;
  }
  if (i == lettersFrom) return std::nullopt;
  if (i < reference.size() && reference[i] == '$') ++i;
  long row = 0;
  const std::size_t digitsFrom = i;
  for (; i < reference.size() && std::isdigit(static_cast<unsigned char>(reference[i])); ++i) {
    row = row * 10 + (reference[i] - '0');
    if (row > kMaxRows) return std::nullopt;
  }
  // Refuses "A", "A1x" and "A0"; "$B$7" gives row 7, column 2.
  if (i == digitsFrom || i != reference.size() || row == 0) return std::nullopt;
  return CellKey{static_cast<int>(row), static_cast<int>(column)};
}

}  // namespace spreadsheet

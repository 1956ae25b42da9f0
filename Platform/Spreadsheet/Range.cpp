/*
 * Reads and changes the cells of one rectangle of a sheet. A Range holds no cell data: each call
 * fetches the sheet from the workbook, so ranges over the same cells see each other's changes.
 * Cells are stored sparsely, and a cell left with neither a value nor a format of its own is
 * erased when it is cleared. Values pass through ToCellValue on the way in and ToVariant on the
 * way out, and the dispatch table at the end makes the same methods available by name.
 */
#include "Spreadsheet/Range.h"

#include <algorithm>

#include "Automation/Locale.h"
#include "Automation/Text.h"
#include "Spreadsheet/RangeFont.h"
#include "Spreadsheet/SpreadsheetError.h"
#include "Spreadsheet/Workbook.h"

namespace spreadsheet {
namespace {

// A range larger than this is changed cell by cell nowhere in the system; it is refused.
constexpr long long kMaxCellsChanged = 1 << 20;

// An assigned text that reads as a number in the user's locale becomes a
// number cell, as the text typed into a cell does; any other text stays text.
// A text is never taken for a formula, whatever it starts with ("=", "+",
// "-", "@"): a value assigned is data. Hexadecimal and octal forms and the
// "D" exponent are automation's, not a sheet's, so they stay text.
CellValue FromText(std::string text) {
  // An ampersand or a "d" of either case rules a number out before parsing, so "&H10" and "1D3"
  // stay text, while "1e3" goes on to ParseNumber.
  const bool sheetNumber = std::none_of(text.begin(), text.end(),
                                        [](char c) { return c == '&' || c == 'd' || c == 'D'; });
  if (sheetNumber)
    if (const std::optional<double> number = ole::ParseNumber(text)) return *number;
  return text;
}

CellValue ToCellValue(const ole::Variant& value) {
  if (value.IsEmpty() || value.IsNull() || value.IsMissing()) return std::monostate{};
  if (value.IsString()) return FromText(value.ToString());
  if (value.IsBoolean()) return value.ToBool();
  if (value.IsObject() || value.IsArray() || value.IsError())
    ole::Raise(ole::rt::kTypeMismatch, "Range.Value");
  return value.ToDouble();
}

ole::Variant ToVariant(const CellValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* number = std::get_if<double>(&value)) return *number;
  if (const auto* flag = std::get_if<bool>(&value)) return *flag;
  return {};
}

// Counts characters of UTF-8 text by leaving out continuation bytes, those of the form 10xxxxxx.
// An "é" takes two bytes and counts as one.
std::size_t Characters(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(),
                                                [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

// The corners may come in any order: "C3:A1" gives top 1, left 1, bottom 3, right 3. Without a
// colon the one cell is both corners. A second colon lands in the second part, which then fails to
// parse.
Area Area::Parse(std::string_view reference) {
  const auto colon = reference.find(':');
  const std::optional<CellKey> first = ParseCellReference(reference.substr(0, colon));
  const std::optional<CellKey> last =
      colon == std::string_view::npos ? first : ParseCellReference(reference.substr(colon + 1));
  if (!first || !last)
    RaiseSpreadsheetError("Worksheet.Range", "'" + std::string(reference) + "' is not a range of the sheet.");
  return {std::min(first->first, last->first), std::min(first->second, last->second),
          std::max(first->first, last->first), std::max(first->second, last->second)};
}

// The index is checked by at(), so a sheet that is no longer there throws instead of reading past
// the end.
SheetData& Range::Sheet() const { return workbook_->Data().sheets.at(static_cast<std::size_t>(sheet_)); }

// For a range of several cells this is the value of the top-left one; a cell that is not stored
// reads as empty.
ole::Variant Range::Value() const {
  const SheetData& sheet = Sheet();
  const auto it = sheet.cells.find({area_.top, area_.left});
  return it == sheet.cells.end() ? ole::Variant() : ToVariant(it->second.value);
}

void Range::SetValue(const ole::Variant& given) {
  if (area_.Size() > kMaxCellsChanged)
    RaiseSpreadsheetError("Range.Value", "The range is too large to be given one value.");
  // The value is converted once, before any cell is touched, so a value that cannot be stored
  // leaves the sheet as it was.
  CellValue value = ToCellValue(given);
  SheetData& sheet = Sheet();
  // The hint affects speed alone. If the cell exists already, try_emplace returns it as it is, and
  // its format survives the new value.
  if (area_.Size() == 1 && !std::holds_alternative<std::monostate>(value)) {
    // A sheet is mostly written row by row, left to right: the end is tried first.
    Cell& cell = sheet.cells.try_emplace(sheet.cells.end(), CellKey{area_.top, area_.left})->second;
    cell.value = std::move(value);
    cell.formula.clear();
    return;
  }
  for (int row = area_.top; row <= area_.bottom; ++row) {
    for (int column = area_.left; column <= area_.right; ++column) {
      // Clearing looks cells up with find, so blanks do not create cells. A cell with a format of
      // its own stays, holding no value.
      if (std::holds_alternative<std::monostate>(value)) {
        const auto it = sheet.cells.find({row, column});
        if (it == sheet.cells.end()) continue;
        it->second.value = value;
        it->second.formula.clear();
        if (it->second.format.IsEmpty()) sheet.cells.erase(it);
        continue;
      }
      Cell& cell = sheet.cells[{row, column}];
      cell.value = value;
      cell.formula.clear();
    }
  }
}

// Walks the stored cells and not the area, so clearing an entire column costs no more than the
// cells the sheet holds, and no size limit is needed.
void Range::ClearContents() {
  SheetData& sheet = Sheet();
  for (auto it = sheet.cells.begin(); it != sheet.cells.end();) {
    if (!area_.Holds(it->first)) {
      ++it;
      continue;
    }
    it->second.value = std::monostate{};
    it->second.formula.clear();
    // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
    it = it->second.format.IsEmpty() ? sheet.cells.erase(it) : std::next(it);
  }
}

// Lengths are taken from the displayed text: with "Total" and 12.5 in a column the longest is 5
// and the width becomes 6. Columns without any text keep their width.
void Range::AutoFit() {
  SheetData& sheet = Sheet();
  std::map<int, std::size_t> longest;
  for (const auto& [key, cell] : sheet.cells) {
    if (!area_.Holds(key)) continue;
    std::size_t& characters = longest[key.second];
    characters = std::max(characters, Characters(DisplayText(cell.value)));
  }
  // One character of room beside the longest text, as a fitted column shows it.
  for (const auto& [column, characters] : longest)
    if (characters > 0) sheet.columnWidths[column] = static_cast<double>(characters) + 1;
}

// A range that spans all rows stores the change once per column, and one that spans all columns
// once per row, so cells written later take it too. The whole sheet meets both tests and is
// handled by columns.
void Range::ChangeFormat(const std::function<void(CellFormat&)>& change) {
  SheetData& sheet = Sheet();
  if (area_.AllRows()) {
    for (int column = area_.left; column <= area_.right; ++column) change(sheet.columnFormats[column]);
  } else if (area_.AllColumns()) {
    for (int row = area_.top; row <= area_.bottom; ++row) change(sheet.rowFormats[row]);
  } else {
    if (area_.Size() > kMaxCellsChanged)
      RaiseSpreadsheetError("Range.Font", "The range is too large to change its font.");
    // The index expression is there for its side effect: it creates the missing cells, so that the
    // loop below finds every cell of the range.
    for (int row = area_.top; row <= area_.bottom; ++row)
      for (int column = area_.left; column <= area_.right; ++column) sheet.cells[{row, column}];
  }
  // The cells of the range take the change too, over what they had set themselves.
  for (auto& [key, cell] : sheet.cells)
    if (area_.Holds(key)) change(cell.format);
}

CellFormat Range::TopLeftFormat() const { return Sheet().EffectiveFormat(area_.top, area_.left); }

void Range::BuildDispatchTable(ole::DispatchTable<Range>& table) {
  table
      .Property(
          "Value", [](Range& self, std::span<ole::Variant>) { return self.Value(); },
          [](Range& self, std::span<ole::Variant>, const ole::Variant& value) { self.SetValue(value); },
          ole::kDispIdValue)
      .Property("EntireColumn",
                [](Range& self, std::span<ole::Variant>) {
                  // For B2:C3 this is columns 2 to 3 over all rows, which ChangeFormat then
                  // recognises as entire columns.
                  return ole::Variant(self.Over({1, self.area_.left, kMaxRows, self.area_.right}));
                })
      .Property("EntireRow",
                [](Range& self, std::span<ole::Variant>) {
                  return ole::Variant(self.Over({self.area_.top, 1, self.area_.bottom, kMaxColumns}));
                })
      .Property("Columns", [](Range& self, std::span<ole::Variant>) { return ole::Variant(self.Over(self.area_)); })
      .Method("ClearContents",
              [](Range& self, std::span<ole::Variant>) {
                self.ClearContents();
                return ole::Variant();
              })
      .Property("Font",
                [](Range& self, std::span<ole::Variant>) {
                  // The font shares ownership of the range, so it stays usable after the caller
                  // has let the range go.
                  return ole::Variant(std::make_shared<RangeFont>(
                      std::static_pointer_cast<Range>(self.shared_from_this())));
                })
      .Method("AutoFit", [](Range& self, std::span<ole::Variant>) {
        self.AutoFit();
        return ole::Variant();
      });
}

}  // namespace spreadsheet

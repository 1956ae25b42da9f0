// CellTable: the cells that make a converted shape behave as an engineering
// shape of its type, as data: an ordered list of (section, row, cell,
// formula) entries written into the shape in one bulk write. A row is a
// number, or the name of a row the type's row builder made on the same
// shape; a formula that shows a text of the string table names the text's
// row, and the table puts in the text the table holds at the time of the
// conversion. A table that differs from another in a few entries is made
// from that one by its differences, so no entry is written twice.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "Automation/SafeArray.h"

namespace formbay {

// One cell of a table.
struct CellEntry {
  std::int16_t section;      // the host section, by number
  std::string_view row;      // a row number ("0") or the name of a row the builder made
  std::int16_t cell;         // the cell of the row
  std::string_view formula;  // as written, English texts included
  // String-table rows of the texts in the formula: its quoted texts, in the
  // order they appear, are these texts; 0 = none.
  std::array<std::int16_t, 2> texts{};
  bool number = false;  // passed as the number the formula gives, not as its text

  // A row given by name: it begins with a letter or "_", a number with a digit.
  bool NamedRow() const { return !row.empty() && (row[0] < '0' || row[0] > '9'); }
};

// Where an entry lies in a table: each cell occurs once.
struct CellKey {
  std::int16_t section;
  std::string_view row;
  std::int16_t cell;
  bool operator==(const CellKey&) const = default;
};

// One difference of a table from the one it is made from: the entries from
// `from` through `through` give way to `entries` (none removes them), or
// `entries` go in after or before `from`.
struct CellEdit {
  enum Kind { kReplace, kInsertAfter, kInsertBefore };
  Kind kind;
  CellKey from;
  CellKey through;
  std::vector<CellEntry> entries;

  static CellEdit Replace(CellKey at, std::vector<CellEntry> by) { return {kReplace, at, at, std::move(by)}; }
  static CellEdit ReplaceRange(CellKey from, CellKey through, std::vector<CellEntry> by) {
    return {kReplace, from, through, std::move(by)};
  }
  static CellEdit InsertAfter(CellKey at, std::vector<CellEntry> entries) {
    return {kInsertAfter, at, at, std::move(entries)};
  }
  static CellEdit InsertBefore(CellKey at, std::vector<CellEntry> entries) {
    return {kInsertBefore, at, at, std::move(entries)};
  }
};

// The two arrays of a bulk write: three 16-bit numbers per cell (section,
// row, cell) and one formula per cell, both from index 1.
struct CellArrays {
  ole::SafeArray addresses;
  ole::SafeArray formulas;
};

class CellTable {
 public:
  CellTable(std::string_view name, std::vector<CellEntry> entries);
  // This table with the differences applied in order; a difference naming a
  // cell the table lacks is a fault of the data and raises std::logic_error.
  CellTable Derive(std::string_view name, std::initializer_list<CellEdit> edits) const;

  const std::string& Name() const { return name_; }
  const std::vector<CellEntry>& Entries() const { return entries_; }
  std::size_t Size() const { return entries_.size(); }

  // Fresh arrays of exactly the table's size. `rowOf` gives the index of a
  // named row; `text` the string-table text of a row, raising when the table
  // has none, so a missing text stops the build before anything is written.
  CellArrays Build(const std::function<std::int16_t(std::string_view)>& rowOf,
                   const std::function<std::string(std::int16_t)>& text) const;

 private:
  std::size_t IndexOf(const CellKey& key) const;

  std::string name_;
  std::vector<CellEntry> entries_;
};

// The quoted texts of a formula, in order, their quotes undone; and the
// formula with the i-th of them replaced by the i-th of `texts`, quoted anew.
std::vector<std::string> QuotedTexts(std::string_view formula);
std::string ReplaceQuotedTexts(std::string_view formula, const std::vector<std::string>& texts);

// The seven tables: Equipment, Valve, Instrument, Pipeline, Signal line, the
// standard annotation and the automatic label.
const CellTable& EquipmentTable();
const CellTable& ValveTable();
const CellTable& InstrumentTable();
const CellTable& PipelineTable();
const CellTable& SignalLineTable();
const CellTable& AnnotationTable();
const CellTable& LabelTable();

}  // namespace formbay

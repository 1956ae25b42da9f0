// ShapeSheet: the sections, rows and cells of one sheet (a shape's, a page's
// or the document's). It stores and finds; evaluation and events belong to
// the shape. The object section's rows come into being on first use with
// their default formulas, so a sheet only carries the rows it was asked for.
// Named rows of each section sit in a hash table: a cell by name is O(1).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Automation/Text.h"

#include "Tavlo/Common/CellCatalog.h"
#include "Tavlo/RowNameTable.h"
#include "Tavlo/SheetRow.h"

namespace tavlo {

struct SheetSection {
  int number = 0;                 // section number
  std::vector<SheetRowPtr> rows;  // by index; object-section rows not used yet are null
  RowNameTable byName;            // first row of each name
};

// A cell found on a sheet.
struct CellLocation {
  SheetRowPtr row;
  int column = 0;
};

class ShapeSheet {
 public:
  explicit ShapeSheet(unsigned kind) : kind_(kind) {}
  ShapeSheet(const ShapeSheet& other);
  ShapeSheet& operator=(const ShapeSheet& other);

  unsigned Kind() const { return kind_; }
  void SetKind(unsigned kind) { kind_ = kind; }

  bool HasSection(int section) const;
  int RowCount(int section) const;             // 0 for an absent section
  bool HasRow(int section, int row) const;
  bool HasCell(int section, int row, int column) const;
  // The row, made with its defaults when it is an object row this sheet has; null when absent.
  SheetRowPtr Row(int section, int row);
  // An object row this sheet has, for a reader that writes its cells from a
  // file: one not made yet comes with empty cells and `fresh` set, and the
  // reader gives each cell it does not write its default formula. Null when
  // the sheet has no such row.
  SheetRowPtr ObjectRowToFill(int row, bool& fresh);
  SheetRowPtr RowByName(int section, std::string_view name) const;

  // A cell by name ("PinX", "User.X.Prompt", "Connections.X2"); nothing when absent.
  std::optional<CellLocation> Find(std::string_view name);
  bool Has(std::string_view name) const;
  // A cell by address; nothing when absent.
  std::optional<CellLocation> At(int section, int row, int column);

  // Structure. Each raises kErrorNoSuchSection / kErrorNoSuchRow for a bad address.
  SheetRowPtr InsertRow(int section, int at, std::string name, int tag);  // at == RowCount appends
  void InsertRowObject(SheetRowPtr row, int at);                          // puts a removed row back
  SheetRowPtr RemoveRow(int section, int row);                            // returns the row removed
  void AppendSection(int section);
  // Room for `rows` rows in a section this sheet has, for a reader that knows how many come.
  void ReserveRows(int section, std::size_t rows);
  void RemoveSection(int section);
  void RenameRow(SheetRow& row, std::string name);

  // Every row in section, row order (object rows in use only), for saving and dumps.
  std::vector<SheetRowPtr> Rows() const;
  // The same rows into `rows` (emptied first), for a caller that walks many
  // sheets with one list and holds the sheet meanwhile.
  void CollectRows(std::vector<SheetRow*>& rows) const;
  std::vector<int> SectionNumbers() const;

 private:
  SheetSection* SectionOf(int section);
  const SheetSection* SectionOf(int section) const;
  SheetRowPtr MakeObjectRow(int row, bool withDefaults) const;
  static void Reindex(SheetSection& section);
  static void CheckSection(int section);

  // A section every shape has from the start that is not made yet (and was not removed).
  bool IsPendingDefault(int section) const;

  unsigned kind_;
  std::map<int, SheetSection> sections_;  // by number; the object section is always there
  unsigned removedDefaults_ = 0;          // default sections removed, by bit (1 << section)
};

}  // namespace tavlo

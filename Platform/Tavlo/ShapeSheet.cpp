/*
 * Stores the sections, rows and cells of one shape and creates the default ones only when they are
 * asked for. The questions HasSection, RowCount, HasRow and HasCell answer from the catalogue
 * while a default is still pending; SectionOf and Row create the real objects. Rows are shared
 * with callers, so a removed row lives on with its mark set. Each section's name index holds bare
 * pointers to its rows and relies on their index fields, so changes to position or name must keep
 * both current.
 */
#include "Tavlo/ShapeSheet.h"

#include "Tavlo/Common/TavloErrors.h"

namespace tavlo {

ShapeSheet::ShapeSheet(const ShapeSheet& other) : kind_(other.kind_) { *this = other; }

ShapeSheet& ShapeSheet::operator=(const ShapeSheet& other) {
  // Without this, clearing the sections below would empty the source as well.
  if (this == &other) return *this;
  kind_ = other.kind_;
  removedDefaults_ = other.removedDefaults_;
  sections_.clear();
  for (const auto& [number, section] : other.sections_) {
    SheetSection copy;
    copy.number = number;
    // Each row is copied, so the two sheets share none. Empty object slots stay empty and still
    // get their defaults on first use.
    for (const SheetRowPtr& row : section.rows)
      copy.rows.push_back(row ? std::make_shared<SheetRow>(*row) : nullptr);
    // The index must point at the copied rows, not at those of the source.
    Reindex(copy);
    sections_.emplace(number, std::move(copy));
  }
  return *this;
}

void ShapeSheet::CheckSection(int section) {
  if (!CellCatalog::IsKnownSection(section))
    ole::Raise(kErrorNoSuchSection, "ShapeSheet", "The section " + std::to_string(section) + " does not exist.");
}

// A section is pending while the catalogue has a default row for it, nobody removed it and nothing
// is stored yet. The catalogue is asked first, so the shift is made only for sections with a
// default; their numbers must stay below 32.
bool ShapeSheet::IsPendingDefault(int section) const {
  return CellCatalog::DefaultRow(section, kind_) && !(removedDefaults_ & (1u << section)) && !sections_.count(section);
}

// Creates a pending default section or the object section on first access; any other section that
// is not stored gives null.
SheetSection* ShapeSheet::SectionOf(int section) {
  auto it = sections_.find(section);
  if (it != sections_.end()) return &it->second;
  if (IsPendingDefault(section)) {
    SheetSection& made = sections_[section];
    made.number = section;
    auto row = std::make_shared<SheetRow>();
    row->section = section;
    for (std::string_view formula : *CellCatalog::DefaultRow(section, kind_)) {
      SheetCell cell;
      cell.formula = std::string(formula);
      row->cells.push_back(std::move(cell));
    }
    made.rows.push_back(std::move(row));
    return &made;
  }
  if (section != kSectionObject) return nullptr;
  SheetSection& object = sections_[kSectionObject];
  object.number = kSectionObject;
  // Slots start out null, one for each catalogue row; Row or ObjectRowToFill fills them one at a
  // time.
  object.rows.resize(static_cast<std::size_t>(CellCatalog::ObjectRowCount()));
  return &object;
}

// This overload creates nothing, so a pending default gives null here and callers have to handle
// that case first.
const SheetSection* ShapeSheet::SectionOf(int section) const {
  auto it = sections_.find(section);
  return it == sections_.end() ? nullptr : &it->second;
}

bool ShapeSheet::HasSection(int section) const {
  return section == kSectionObject || sections_.count(section) != 0 || IsPendingDefault(section);
}

int ShapeSheet::RowCount(int section) const {
  if (section == kSectionObject) return CellCatalog::ObjectRowCount();
  if (IsPendingDefault(section)) return 1;
  const SheetSection* s = SectionOf(section);
  return s ? static_cast<int>(s->rows.size()) : 0;
}

bool ShapeSheet::HasRow(int section, int row) const {
  if (section == kSectionObject) return CellCatalog::HasObjectRow(row, kind_);
  return row >= 0 && row < RowCount(section);
}

bool ShapeSheet::HasCell(int section, int row, int column) const {
  if (!HasRow(section, row) || column < 0) return false;
  // Object rows are measured by the catalogue, since their slot may still be null.
  if (section == kSectionObject) return column < CellCatalog::ColumnCount(section, row);
  if (IsPendingDefault(section)) return column < static_cast<int>(CellCatalog::DefaultRow(section, kind_)->size());
  const SheetRowPtr& r = SectionOf(section)->rows[static_cast<std::size_t>(row)];
  return column < static_cast<int>(r->cells.size());
}

// The row must be in the catalogue, as its cell list is used unchecked; both callers test HasRow
// first.
SheetRowPtr ShapeSheet::MakeObjectRow(int row, bool withDefaults) const {
  auto made = std::make_shared<SheetRow>();
  made->section = kSectionObject;
  made->index = row;
  const std::vector<ObjectCellInfo>& cells = *CellCatalog::ObjectRowCells(row);
  made->cells.resize(cells.size());
  if (withDefaults) {
    for (std::size_t c = 0; c < cells.size(); ++c) made->cells[c].formula = cells[c].defaultFormula;
  }
  return made;
}

SheetRowPtr ShapeSheet::Row(int section, int row) {
  if (!HasRow(section, row)) return nullptr;
  SheetSection* s = SectionOf(section);
  SheetRowPtr& slot = s->rows[static_cast<std::size_t>(row)];
  // Only object slots can be null. The new row is kept in the slot, so later calls return the same
  // one.
  if (!slot) slot = MakeObjectRow(row, true);
  return slot;
}

// Gives a new row without default formulas and sets fresh. The caller then has to supply them,
// because Row adds defaults only to an empty slot.
SheetRowPtr ShapeSheet::ObjectRowToFill(int row, bool& fresh) {
  fresh = false;
  if (!HasRow(kSectionObject, row)) return nullptr;
  SheetRowPtr& slot = SectionOf(kSectionObject)->rows[static_cast<std::size_t>(row)];
  if (!slot) {
    slot = MakeObjectRow(row, false);
    fresh = true;
  }
  return slot;
}

SheetRowPtr ShapeSheet::RowByName(int section, std::string_view name) const {
  const SheetSection* s = SectionOf(section);
  if (!s) return nullptr;
  SheetRow* row = s->byName.Find(name);
  if (row == nullptr) return nullptr;
  // Goes through the stored index to return the shared pointer, which is why that index must match
  // the row's position.
  return s->rows[static_cast<std::size_t>(row->index)];
}

// Tries the name as a row name first, then as a numbered row. The two readings have their own
// column numbers, so a named row too short for its column also goes on to the second.
std::optional<CellLocation> ShapeSheet::Find(std::string_view name) {
  std::optional<CellNameParts> parts = CellCatalog::Parse(name);
  if (!parts) return std::nullopt;
  if (!parts->rowName.empty()) {
    if (SheetRowPtr row = RowByName(parts->section, parts->rowName);
        row && parts->namedColumn < static_cast<int>(row->cells.size()))
      return CellLocation{row, parts->namedColumn};
  }
  if (parts->rowIndex < 0) return std::nullopt;
  if (parts->section != kSectionObject) {
    // A numbered reading names an unnamed row only: "User.Row_2" is row 2 when it has no name.
    SheetRowPtr row = HasRow(parts->section, parts->rowIndex) ? Row(parts->section, parts->rowIndex) : nullptr;
    // A row that carries a different name is refused, except in the connections, controls and
    // scratch sections, where the number is enough.
    if (!row || (!parts->rowName.empty() && !row->name.empty() &&
                 !ole::EqualsNoCase(row->name, parts->rowName) &&
                 parts->section != kSectionConnections && parts->section != kSectionControls &&
                 parts->section != kSectionScratch))
      return std::nullopt;
    if (parts->indexedColumn >= static_cast<int>(row->cells.size())) return std::nullopt;
    return CellLocation{row, parts->indexedColumn};
  }
  return At(parts->section, parts->rowIndex, parts->indexedColumn);
}

bool ShapeSheet::Has(std::string_view name) const {
  std::optional<CellNameParts> parts = CellCatalog::Parse(name);
  if (!parts) return false;
  if (!parts->rowName.empty()) {
    if (SheetRowPtr row = RowByName(parts->section, parts->rowName);
        row && parts->namedColumn < static_cast<int>(row->cells.size()))
      return true;
  }
  if (parts->rowIndex < 0) return false;
  // The numbered reading goes through Find, which may create a default section or object row on
  // the way, and Rows then lists it.
  return const_cast<ShapeSheet*>(this)->Find(name).has_value();
}

std::optional<CellLocation> ShapeSheet::At(int section, int row, int column) {
  if (!HasCell(section, row, column)) return std::nullopt;
  return CellLocation{Row(section, row), column};
}

// Rebuilds positions and names together; null object slots are skipped.
void ShapeSheet::Reindex(SheetSection& section) {
  section.byName.Clear();
  for (std::size_t i = 0; i < section.rows.size(); ++i) {
    SheetRow* row = section.rows[i].get();
    if (!row) continue;
    row->index = static_cast<int>(i);
    if (!row->name.empty()) section.byName.Add(row);
  }
}

SheetRowPtr ShapeSheet::InsertRow(int section, int at, std::string name, int tag) {
  auto row = std::make_shared<SheetRow>();
  row->section = section;
  row->name = std::move(name);
  row->tag = tag;
  // The first geometry row has a column count of its own; every other row is sized like row 1.
  row->cells.resize(static_cast<std::size_t>(CellCatalog::ColumnCount(section, at == 0 && section == kSectionGeometry ? 0 : 1)));
  InsertRowObject(row, at);
  return row;
}

void ShapeSheet::InsertRowObject(SheetRowPtr row, int at) {
  int section = row->section;
  CheckSection(section);
  if (section == kSectionObject)
    ole::Raise(kErrorNoSuchRow, "ShapeSheet", "Rows of the object section cannot be inserted.");
  // Inserting into a pending section therefore yields two rows: at 0 the new row goes before the
  // default one, at 1 after it.
  SheetSection* made = SectionOf(section);  // a default section comes with its first row
  SheetSection& s = made != nullptr ? *made : sections_[section];
  s.number = section;
  // With three rows, 0 to 3 are accepted, 3 meaning the end.
  if (at < 0 || at > static_cast<int>(s.rows.size()))
    ole::Raise(kErrorNoSuchRow, "ShapeSheet",
               "The row " + std::to_string(at) + " of section " + std::to_string(section) + " does not exist.");
  // A row that RemoveRow returned can be put back here, so its mark is cleared.
  row->removed = false;
  if (at == static_cast<int>(s.rows.size())) {
    // Appending keeps every other row where it is.
    row->index = at;
    // Has to come before the push, which moves the pointer out of row.
    if (!row->name.empty()) s.byName.Add(row.get());
    s.rows.push_back(std::move(row));
    return;
  }
  s.rows.insert(s.rows.begin() + at, std::move(row));
  Reindex(s);
}

SheetRowPtr ShapeSheet::RemoveRow(int section, int row) {
  if (section == kSectionObject || !HasRow(section, row))
    ole::Raise(kErrorNoSuchRow, "ShapeSheet",
               "The row " + std::to_string(row) + " of section " + std::to_string(section) + " does not exist.");
  SheetSection& s = *SectionOf(section);
  // Holds the row across the erase, so it can be marked and returned. Taking the last row leaves
  // an empty section, and the default does not come back.
  SheetRowPtr removed = s.rows[static_cast<std::size_t>(row)];
  s.rows.erase(s.rows.begin() + row);
  removed->removed = true;
  Reindex(s);
  return removed;
}

void ShapeSheet::AppendSection(int section) {
  CheckSection(section);
  if (HasSection(section)) return;
  // Clearing the bit makes the default pending again, so the SectionOf call below creates it with
  // its row. A section without a default is added empty.
  if (CellCatalog::DefaultRow(section, kind_)) removedDefaults_ &= ~(1u << section);
  if (!SectionOf(section)) sections_[section].number = section;
}

void ShapeSheet::ReserveRows(int section, std::size_t rows) {
  if (section == kSectionObject) return;
  // A pending default is created by this; a section that does not exist is left alone.
  if (SheetSection* s = SectionOf(section)) s->rows.reserve(rows);
}

void ShapeSheet::RemoveSection(int section) {
  if (section == kSectionObject || !HasSection(section))
    ole::Raise(kErrorNoSuchSection, "ShapeSheet", "The section " + std::to_string(section) + " does not exist.");
  // Without the bit the default row would be back at the next look-up.
  if (CellCatalog::DefaultRow(section, kind_)) removedDefaults_ |= 1u << section;
  // Rows may still be held elsewhere, so they are marked before the section goes. For a pending
  // default this makes an empty entry that is erased right away.
  for (const SheetRowPtr& row : sections_[section].rows) row->removed = true;
  sections_.erase(section);
}

void ShapeSheet::RenameRow(SheetRow& row, std::string name) {
  row.name = std::move(name);
  // The whole section is indexed again so that the old name stops finding the row. The row must
  // belong to this sheet.
  Reindex(*SectionOf(row.section));
}

// Lists stored rows only: pending defaults and object rows not used so far are left out, and
// nothing is created.
std::vector<SheetRowPtr> ShapeSheet::Rows() const {
  std::vector<SheetRowPtr> rows;
  for (const auto& [number, section] : sections_)
    for (const SheetRowPtr& row : section.rows)
      if (row) rows.push_back(row);
  return rows;
}

// As Rows, but with bare pointers into the caller's vector; they hold only as long as something
// owns the rows.
void ShapeSheet::CollectRows(std::vector<SheetRow*>& rows) const {
  rows.clear();
  for (const auto& [number, section] : sections_)
    for (const SheetRowPtr& row : section.rows)
      if (row) rows.push_back(row.get());
}

std::vector<int> ShapeSheet::SectionNumbers() const {
  std::vector<int> numbers;
  // The object section exists on every sheet, so it is listed even before it is stored. Pending
  // defaults are not listed.
  if (!sections_.count(kSectionObject)) numbers.push_back(kSectionObject);
  for (const auto& [number, section] : sections_) numbers.push_back(number);
  return numbers;
}

}  // namespace tavlo

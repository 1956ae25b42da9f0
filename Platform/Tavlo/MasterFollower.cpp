/*
 * Updates a shape by a three-way comparison: the master before the edit shows what the shape still
 * inherits, and that is brought to the master after it. FollowMaster walks the sections of both
 * masters, drops or appends whole sections, leaves rows and formulas to FollowSection, then calls
 * itself for matching sub-shapes. Both masters are only read, and `before` must still hold its
 * state from before the edit, or inherited formulas would pass for the shape's own.
 */
#include "Tavlo/MasterFollower.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Tavlo/Common/CellCatalog.h"
#include "Tavlo/TavloShape.h"

namespace tavlo {
namespace {

// The row of a section that stands for `row` of another sheet: the row of
// the same name, or for an unnamed row the row at the same index.
SheetRowPtr Counterpart(TavloShape& shape, const SheetRow& row) {
  if (!row.name.empty()) return shape.Sheet().RowByName(row.section, row.name);
  if (!shape.HasRow(row.section, row.index)) return nullptr;
  SheetRowPtr found = shape.Sheet().Row(row.section, row.index);
  // An index match counts only if the row found is unnamed too; a named row is matched by name
  // alone.
  return found && found->name.empty() ? found : nullptr;
}

// A missing row or cell reads as an empty formula, so rows of different lengths can be compared.
std::string FormulaOf(const SheetRow* row, std::size_t cell) {
  return row && cell < row->cells.size() ? row->cells[cell].formula : std::string();
}

std::vector<int> Sections(const TavloShape& shape) { return shape.Sheet().SectionNumbers(); }

void FollowSection(TavloShape& shape, TavloShape& before, TavloShape& after, int section) {
  // Rows the edit removed go from the shape.
  if (section != kSectionObject) {
    // Runs from the last row down, so a removal cannot renumber an unnamed row still to be found
    // by index. If the edit deletes the first of three unnamed rows, index 2 is the one without a
    // counterpart, and rows 0 and 1 take the shifted formulas below.
    for (int r = before.RowCount(section) - 1; r >= 0; --r) {
      if (!before.HasRow(section, r)) continue;
      const SheetRowPtr old = before.Sheet().Row(section, r);
      if (!old || Counterpart(after, *old)) continue;
      if (const SheetRowPtr mine = Counterpart(shape, *old)) shape.RemoveRow(section, mine->index);
    }
  }
  for (int r = 0; r < after.RowCount(section); ++r) {
    if (!after.HasRow(section, r)) continue;
    const SheetRowPtr now = after.Sheet().Row(section, r);
    if (!now) continue;
    const SheetRowPtr old = Counterpart(before, *now);
    SheetRowPtr mine = Counterpart(shape, *now);
    if (!mine) {
      if (old || section == kSectionObject) continue;  // the shape dropped it: it stays dropped
      // Clamped to the end: a row at 5 in the master goes in at 3 when the shape has three rows.
      const int at = std::min(r, shape.RowCount(section));
      shape.InsertRow(section, at, now->tag);
      mine = shape.Sheet().Row(section, at);
      if (!now->name.empty()) shape.RenameRow(mine, now->name);
    }
    // With "1 in" before and "3 in" after, a cell still at "1 in" becomes "3 in", while one set to
    // "2 in" is kept.
    for (std::size_t c = 0; c < now->cells.size(); ++c) {
      const std::string& formula = now->cells[c].formula;
      if (FormulaOf(mine.get(), c) == formula) continue;
      // A formula the shape made its own stays.
      if (old && FormulaOf(mine.get(), c) != FormulaOf(old.get(), c)) continue;
      shape.SetFormula(shape.Locate(section, mine->index, static_cast<int>(c)), formula);
    }
  }
}

}  // namespace

void FollowMaster(TavloShape& shape, TavloShape& before, TavloShape& after) {
  std::set<int> sections;
  for (int s : Sections(before)) sections.insert(s);
  for (int s : Sections(after)) sections.insert(s);
  for (int section : sections) {
    if (!after.HasSection(section)) {
      if (section != kSectionObject && shape.HasSection(section)) shape.RemoveSection(section);
      continue;
    }
    if (section != kSectionObject && !shape.HasSection(section)) shape.AppendSection(section);
    FollowSection(shape, before, after, section);
  }
  // Sub-shapes by name: one the master dropped goes, the others follow.
  for (const auto& old : std::vector<std::shared_ptr<TavloShape>>(before.Children())) {
    const auto& nowChildren = after.Children();
    const auto now = std::find_if(nowChildren.begin(), nowChildren.end(),
                                  [&](const auto& c) { return c->Name() == old->Name(); });
    // Fetched anew for each sub-shape, since Delete may change the list.
    const auto& mineChildren = shape.Children();
    const auto mine = std::find_if(mineChildren.begin(), mineChildren.end(),
                                   [&](const auto& c) { return c->Name() == old->Name(); });
    if (mine == mineChildren.end()) continue;
    if (now == nowChildren.end()) {
      (*mine)->Delete();
      continue;
    }
    FollowMaster(**mine, *old, **now);
  }
}

}  // namespace tavlo

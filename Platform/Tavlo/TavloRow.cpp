/*
 * Lets a script hold one row of a shape's section as an object. It shares ownership of the shape
 * and the row, so both stay in memory after deletion, and each accessor calls Check() first to
 * raise kErrorDeleted instead of reading a dead row.
 */
#include "Tavlo/TavloRow.h"

#include "Tavlo/Common/TavloArgs.h"
#include "Tavlo/Common/TavloErrors.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloShape.h"

namespace tavlo {

void TavloRow::Check() const {
  if (row_->removed || shape_->IsDeleted()) ole::Raise(kErrorDeleted, "TavloRow", "The row no longer exists.");
}

std::string TavloRow::Name() const {
  Check();
  return row_->name;
}

void TavloRow::SetName(std::string name) {
  Check();
  // The rename goes through the shape rather than writing row_->name here.
  shape_->RenameRow(row_, std::move(name));
}

std::int32_t TavloRow::Index() const {
  Check();
  return row_->index;
}

std::int32_t TavloRow::Count() const {
  Check();
  return static_cast<std::int32_t>(row_->cells.size());
}

std::shared_ptr<TavloCell> TavloRow::CellAt(int column) const {
  Check();
  // Columns count from 0: a row with three cells accepts 0 to 2, and 3 raises kErrorNoSuchCell.
  if (column < 0 || column >= static_cast<int>(row_->cells.size()))
    ole::Raise(kErrorNoSuchCell, "TavloRow.CellAt", "The row has no cell " + std::to_string(column) + ".");
  return TavloCell::Make(shape_, row_, column);
}

void TavloRow::BuildDispatchTable(ole::DispatchTable<TavloRow>& t) {
  using V = ole::Variant;
  using A = std::span<ole::Variant>;
  t.Property("Name", [](TavloRow& r, A) { return V(r.Name()); },
             [](TavloRow& r, A, const V& v) { r.SetName(v.ToText()); });
  // Returns the same text as Name, but has no setter.
  t.Property("NameU", [](TavloRow& r, A) { return V(r.Name()); });
  t.Property("Index", [](TavloRow& r, A) { return V(r.Index()); });
  t.Property("Count", [](TavloRow& r, A) { return V(r.Count()); });
  t.Property("CellAt", ole::ArgCount{1}, [](TavloRow& r, A a) { return ObjectResult(r.CellAt(IntArg(a, 0))); }, {}, ole::kDispIdValue);
}

}  // namespace tavlo

/*
 * Answers the row count and the row objects of one section of a shape's sheet, asking the sheet
 * afresh at each call and sharing ownership of the shape, so that a held section keeps its shape
 * alive.
 */
#include "Tavlo/TavloSection.h"

#include "Tavlo/Common/TavloArgs.h"
#include "Tavlo/Common/TavloErrors.h"
#include "Tavlo/TavloRow.h"
#include "Tavlo/TavloShape.h"

namespace tavlo {

std::int32_t TavloSection::Count() const { return shape_->RowCount(section_); }

std::shared_ptr<TavloRow> TavloSection::RowAt(int row) const {
  shape_->Check("TavloSection.RowAt");
  // HasRow is asked first, so that a row the section lacks ends in kErrorNoSuchRow below.
  SheetRowPtr found = shape_->HasRow(section_, row) ? shape_->Sheet().Row(section_, row) : nullptr;
  if (!found)
    ole::Raise(kErrorNoSuchRow, "TavloSection.RowAt",
               "The row " + std::to_string(row) + " of section " + std::to_string(section_) + " does not exist.");
  return std::make_shared<TavloRow>(shape_, found);
}

void TavloSection::BuildDispatchTable(ole::DispatchTable<TavloSection>& t) {
  using V = ole::Variant;
  using A = std::span<ole::Variant>;
  t.Property("Index", [](TavloSection& s, A) { return V(s.Index()); });
  t.Property("Count", [](TavloSection& s, A) { return V(s.Count()); });
  t.Property("RowAt", ole::ArgCount{1}, [](TavloSection& s, A a) { return ObjectResult(s.RowAt(IntArg(a, 0))); }, {}, ole::kDispIdValue);
}

}  // namespace tavlo

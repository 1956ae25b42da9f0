/*
 * Reads and writes one cell through the shared shape and row it was made with. Most members go
 * through Row or Shape, which check that both still exist, and then hand over to the evaluator for
 * values, to the shape for changes and to the catalog for names. Changes are passed on as a row
 * and column pair, so the cell keeps no value of its own. AttachTo checks both cells and leaves
 * the gluing to the page.
 */
#include "Tavlo/TavloCell.h"

#include <cmath>

#include "Automation/Locale.h"

#include "Tavlo/CellEvaluator.h"
#include "Tavlo/Common/CellCatalog.h"
#include "Tavlo/Common/TavloArgs.h"
#include "Tavlo/Common/TavloErrors.h"
#include "Tavlo/Formula/Units.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"

namespace tavlo {

SheetRow& TavloCell::Row() const {
  // The shared pointers keep the row and shape in memory after deletion, so it is the flags, not
  // the pointers, that tell whether the cell still exists.
  if (row_->removed || shape_->IsDeleted()) ole::Raise(kErrorDeleted, "TavloCell", "The cell no longer exists.");
  return *row_;
}

TavloShape& TavloCell::Shape() const {
  // Called only for its check; the row it returns is not used.
  Row();
  return *shape_;
}

ole::Variant TavloCell::Result() const { return CellEvaluator::Value(Shape(), Row(), column_); }

double TavloCell::Value() const { return CellEvaluator::ToNumber(Result()); }

void TavloCell::SetValue(double internal) { Shape().SetValue(CellLocation{row_, column_}, internal); }

// Result may be text or a Boolean; Value turns it into a number first, and the unit conversion
// works on that internal number.
double TavloCell::ValueIn(const ole::Variant& units) const { return ConvertFromInternal(Value(), UnitCodeOf(units)); }

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3 with a flag, against 2 and -2 without
// one. The conversion to the unit comes first, so it is the converted number that is made whole.
std::int32_t TavloCell::ValueInFlagged(const ole::Variant& units, std::int32_t flags) const {
  double value = ValueIn(units);
  // A non-zero flag rounds to the nearest whole number, 0 truncates.
  double whole = flags != 0 ? std::round(value) : std::trunc(value);
  return ole::Variant(whole).ToInt32();
}

void TavloCell::SetValueIn(double value, const ole::Variant& units) {
  SetValue(ConvertToInternal(value, UnitCodeOf(units)));
}

std::string TavloCell::ValueText(const ole::Variant& units) const {
  ole::Variant result = Result();
  // Text, empty and Boolean results have no unit, so they return before the units argument is even
  // decoded.
  if (result.IsString() || result.IsEmpty() || result.IsBoolean()) return CellEvaluator::ToText(result);
  int code = UnitCodeOf(units);
  if (code == kUnitAsIs) return CellEvaluator::ToText(result);
  return FormatWithUnit(CellEvaluator::ToNumber(result), code);
}

std::string TavloCell::Formula() const { return Row().cells[static_cast<std::size_t>(column_)].formula; }

void TavloCell::SetFormula(std::string formula) { Shape().SetFormula(CellLocation{row_, column_}, std::move(formula)); }

std::string TavloCell::Name() const {
  const SheetRow& row = Row();
  return CellCatalog::NameOf(row.section, row.index, row.name, column_);
}

std::string TavloCell::RowLabel() const {
  const SheetRow& row = Row();
  return CellCatalog::RowLabelOf(row.section, row.index, row.name);
}

void TavloCell::SetRowName(std::string name) { Shape().RenameRow(row_, std::move(name)); }

// Answers null for a deleted shape instead of raising, and does not look at the row, so a cell
// whose row was removed still names its shape.
std::shared_ptr<TavloShape> TavloCell::OwnerShape() const { return shape_->IsDeleted() ? nullptr : shape_; }

// Goes to the shape directly, without the check for a deleted row or shape.
std::shared_ptr<TavloDocument> TavloCell::OwnerDocument() const { return shape_->Document(); }

void TavloCell::AttachTo(const std::shared_ptr<TavloCell>& target) {
  if (!target) ole::Raise(ole::rt::kObjectRequired, "TavloCell.AttachTo");
  // Shape raises if either cell is gone, so nothing below works on a deleted row.
  TavloShape& source = Shape();
  TavloShape& glued = target->Shape();
  const SheetRow& row = Row();
  // In the one-dimensional row, columns 0 and 2 are the cells that can be glued; columns 1 and 3,
  // for instance, are refused.
  bool end = row.section == kSectionObject && row.index == kRowOneD && (column_ == 0 || column_ == 2);
  bool control = row.section == kSectionControls && column_ == 0;
  if (!end && !control)
    ole::Raise(ole::rt::kInvalidCall, "TavloCell.AttachTo", "Only an end or a control handle X cell can be glued.");
  // A source without a page is refused first; otherwise two shapes that are both off any page
  // would compare as being on the same one.
  auto page = source.Page();
  if (!page || page != glued.Page() || &source == &glued)
    ole::Raise(ole::rt::kInvalidCall, "TavloCell.AttachTo", "The cells are not on shapes of one page.");
  // A null row tells Glue that the target is the shape as a whole; a row is passed only when the
  // target cell lies in the connections section.
  SheetRowPtr targetRow = target->row_->section == kSectionConnections ? target->row_ : nullptr;
  page->Glue(shape_, row_, column_, target->shape_, targetRow);
}

void TavloCell::BuildDispatchTable(ole::DispatchTable<TavloCell>& t) {
  using V = ole::Variant;
  using A = std::span<ole::Variant>;
  // kDispIdValue makes Value the default member, the one used when a caller names the cell alone.
  t.Property("Value", [](TavloCell& c, A) { return V(c.Value()); },
             [](TavloCell& c, A, const V& v) { c.SetValue(v.ToDouble()); }, ole::kDispIdValue);
  t.Property("Result", [](TavloCell& c, A) { return c.Result(); });
  t.Property("ValueIn", ole::ArgCount{1}, [](TavloCell& c, A a) { return V(c.ValueIn(ole::Arg(a, 0))); });
  t.Property("ValueInFlagged", ole::ArgCount{2},
             [](TavloCell& c, A a) { return V(c.ValueInFlagged(ole::Arg(a, 0), IntArg(a, 1))); });
  t.Method("SetValueIn", [](TavloCell& c, A a) {
    // Only the number is required; the unit is the optional second argument.
    ole::RequireArgs(a, 1);
    c.SetValueIn(a[0].ToDouble(), ole::Arg(a, 1));
    return V();
  });
  t.Property("ValueText", ole::ArgCount{1}, [](TavloCell& c, A a) { return V(c.ValueText(ole::Arg(a, 0))); });
  // One getter and one setter serve both Formula and FormulaByKey, so the two names cannot drift
  // apart.
  auto formula = [](TavloCell& c, A) { return V(c.Formula()); };
  auto setFormula = [](TavloCell& c, A, const V& v) { c.SetFormula(v.ToText()); };
  t.Property("Formula", formula, setFormula);
  t.Property("FormulaByKey", formula, setFormula);
  t.Method("WriteFormula", [](TavloCell& c, A a) {
    ole::RequireArgs(a, 1);
    c.WriteFormula(a[0].ToText());
    return V();
  });
  t.Property("Name", [](TavloCell& c, A) { return V(c.Name()); });
  t.Property("KeyName", [](TavloCell& c, A) { return V(c.Name()); });
  t.Property("RowName", [](TavloCell& c, A) { return V(c.RowName()); },
             [](TavloCell& c, A, const V& v) { c.SetRowName(v.ToText()); });
  t.Property("RowLabel", [](TavloCell& c, A) { return V(c.RowLabel()); });
  t.Property("RowKeyName", [](TavloCell& c, A) { return V(c.RowLabel()); });
  t.Property("OwnerShape", [](TavloCell& c, A) { return ObjectResult(c.OwnerShape()); });
  t.Property("Shape", [](TavloCell& c, A) { return ObjectResult(c.OwnerShape()); });
  t.Property("OwnerDocument", [](TavloCell& c, A) { return ObjectResult(c.OwnerDocument()); });
  t.Property("SectionIndex", [](TavloCell& c, A) { return V(c.SectionIndex()); });
  t.Property("RowIndex", [](TavloCell& c, A) { return V(c.RowIndex()); });
  t.Property("ColumnIndex", [](TavloCell& c, A) { return V(c.ColumnIndex()); });
  t.Method("AttachTo", [](TavloCell& c, A a) {
    ole::RequireArgs(a, 1);
    c.AttachTo(ObjectArg<TavloCell>(a[0], "TavloCell.AttachTo"));
    return V();
  });
}

}  // namespace tavlo

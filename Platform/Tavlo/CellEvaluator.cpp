/*
 * Works out what a cell reads as from the rule on it: a stored glue value, a figure derived from
 * the ends of a one-dimensional shape, a constant kept with the formula text, or a fresh
 * evaluation. Evaluation and references call each other: Value hands the formula a ShapeResolver,
 * which finds the cell a reference names and calls Value again one level deeper. That depth is
 * what ends a circle of cells reading each other.
 */
#include "Tavlo/CellEvaluator.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <string_view>

#include "Automation/Locale.h"
#include "Automation/Text.h"

#include "Tavlo/Common/CellCatalog.h"
#include "Tavlo/Common/TavloErrors.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"

namespace tavlo {
namespace {

class ShapeResolver : public FormulaResolver {
 public:
  ShapeResolver(TavloShape& shape, int depth) : shape_(shape), depth_(depth) {}

  ole::Variant CellValue(const CellRef& ref) override {
    std::shared_ptr<TavloShape> target = CellEvaluator::ResolveSheet(shape_, ref.sheet);
    if (!target) ole::Raise(kErrorNoSuchCell, "TavloCell", "The sheet \"" + ref.sheet + "\" does not exist.");
    // TheText is also the name of an event cell in the catalog, so this test must come before Find
    // for a reference to give the shape's text.
    if (ole::EqualsNoCase(ref.cell, "TheText")) return ole::Variant(target->Text());
    std::optional<CellLocation> cell = target->Sheet().Find(ref.cell);
    if (!cell) ole::Raise(kErrorNoSuchCell, "TavloCell", "The cell \"" + ref.cell + "\" does not exist.");
    return CellEvaluator::Value(*target, *cell->row, cell->column, depth_ + 1);
  }

 private:
  TavloShape& shape_;
  int depth_;
};

// The pin, width or angle of a one-dimensional shape from its ends; the depth
// goes on, so an end whose formula reads the pin cannot recurse without end.
double OneDValue(TavloShape& shape, int column, int depth) {
  SheetRowPtr ends = shape.Sheet().Row(kSectionObject, kRowOneD);
  if (!ends) return 0;
  auto end = [&](int c) { return CellEvaluator::ToNumber(CellEvaluator::Value(shape, *ends, c, depth + 1)); };
  // For ends (1, 1) and (4, 5) the pin is (2.5, 3), the width 5 and the angle atan2(4, 3), about
  // 0.927 radians.
  double bx = end(0), by = end(1), ex = end(2), ey = end(3);
  switch (column) {
    case 0: return (bx + ex) / 2;
    case 1: return (by + ey) / 2;
    case 2: return std::hypot(ex - bx, ey - by);
    default: return std::atan2(ey - by, ex - bx);
  }
}

}  // namespace

const Formula& CellEvaluator::Parsed(SheetCell& cell) { return cell.formula.Parsed(); }

ole::Variant CellEvaluator::Value(TavloShape& shape, SheetRow& row, int column, int depth) {
  if (row.removed || column < 0 || column >= static_cast<int>(row.cells.size()))
    ole::Raise(kErrorDeleted, "TavloCell", "The cell's row was removed.");
  SheetCell& cell = row.cells[static_cast<std::size_t>(column)];
  if (cell.rule == CellRule::kGlued) return cell.Glued();
  if (cell.rule == CellRule::kOneD) {
    if (depth > kMaxDepth) return ole::Variant();
    return ole::Variant(OneDValue(shape, column, depth));
  }
  // Taken before the depth check, so a constant at the end of a long chain still gives its value.
  if (const ole::Variant* constant = cell.formula.ConstantValue()) return *constant;
  const Formula& formula = Parsed(cell);
  ole::Variant value;
  if (formula.IsEvaluated() && !formula.IsEmpty() && depth <= kMaxDepth) {
    // A reference to a missing sheet or cell raises in here. The error stops at this cell, and
    // cells that read it see Empty instead.
    try {
      ShapeResolver resolver(shape, depth);
      value = formula.Evaluate(resolver);
    } catch (const ole::AutomationError&) {
      value = ole::Variant();
    }
  }
  return value;
}

void CellEvaluator::RunAction(TavloShape& shape, const Formula& formula, FormulaActions& actions) {
  // Nothing is caught here, so a reference the action itself cannot resolve reaches the caller,
  // while failing formulas of the cells it reads end in Value as Empty.
  ShapeResolver resolver(shape, 0);
  formula.Run(resolver, actions);
}

std::shared_ptr<TavloShape> CellEvaluator::ResolveSheet(TavloShape& from, std::string_view sheet) {
  if (sheet.empty()) return from.Self();
  if (ole::EqualsNoCase(sheet, "TheDoc")) {
    auto doc = from.Document();
    return doc ? doc->OwnSheet() : nullptr;
  }
  std::shared_ptr<TavloPage> page = from.Page();
  if (!page) return nullptr;
  if (ole::EqualsNoCase(sheet, "ThePage")) return page->OwnSheet();
  if (ole::StartsWithNoCase(sheet, "Sheet.")) {
    std::string_view digits = sheet.substr(6);
    int number = -1;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The whole rest must be a number: "Sheet.12" asks for shape 12, while "Sheet.12a", or a
    // number no shape has, is looked up as a name below.
    if (ec == std::errc() && end == digits.data() + digits.size()) {
      if (number == 0) return page->OwnSheet();
      if (auto shape = page->FindByNumber(number)) return shape;
    }
  }
  return page->FindByName(sheet);
}

double CellEvaluator::ToNumber(const ole::Variant& value) {
  // Tested first, since Automation's own true is -1 and a sheet counts it as 1.
  if (value.IsBoolean()) return value.ToBool() ? 1.0 : 0.0;
  if (value.IsEmpty() || value.IsString() || value.IsNull() || value.IsObject() || value.IsArray()) return 0.0;
  try {
    return value.ToDouble();
  } catch (const ole::AutomationError&) {
    return 0.0;
  }
}

std::string CellEvaluator::ToText(const ole::Variant& value) {
  if (value.IsString()) return *value.StringIf();
  if (value.IsEmpty()) return {};
  if (value.IsBoolean()) return value.ToBool() ? "TRUE" : "FALSE";
  return ole::FormatNumber(ToNumber(value), ole::Locale::Invariant());
}

}  // namespace tavlo

#include "Tavlo/CellEvaluator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>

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
    if (ole::EqualsNoCase(ref.cell, "TheText")) return ole::Variant(target->Text());
    std::optional<CellLocation> cell = target->Sheet().Find(ref.cell);
    if (!cell) ole::Raise(kErrorNoSuchCell, "TavloCell", "The cell \"" + ref.cell + "\" does not exist.");
    return CellEvaluator::Value(*target, *cell->row, cell->column, depth_ + 1);
  }

 private:
  TavloShape& shape_;
  int depth_;
};

// The parsed forms of formula texts, one per text while any cell holds it:
// the shapes made from one master carry the same formulas, so a drawing of
// many shapes keeps each parsed tree once instead of once per cell. A parsed
// formula depends on its text only and is never changed, so sharing it
// cannot tie one cell to another. Entries whose formula no cell holds any
// more are swept out whenever the table has doubled since the last sweep.
class FormulaTable {
 public:
  std::shared_ptr<const Formula> Parsed(const std::string& text) {
    if (const auto it = formulas_.find(std::string_view(text)); it != formulas_.end()) {
      if (auto held = it->second.lock()) return held;
      auto parsed = std::make_shared<const Formula>(Formula::Stored(text));
      it->second = parsed;
      return parsed;
    }
    auto parsed = std::make_shared<const Formula>(Formula::Stored(text));
    if (formulas_.size() >= sweepAt_) Sweep();
    formulas_.emplace(text, parsed);
    return parsed;
  }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };

  void Sweep() {
    std::erase_if(formulas_, [](const auto& entry) { return entry.second.expired(); });
    sweepAt_ = std::max<std::size_t>(kFirstSweep, 2 * formulas_.size());
  }

  static constexpr std::size_t kFirstSweep = 4096;
  std::unordered_map<std::string, std::weak_ptr<const Formula>, Hash, std::equal_to<>> formulas_;
  std::size_t sweepAt_ = kFirstSweep;
};

std::shared_ptr<const Formula> ParseShared(const std::string& text) {
  static FormulaTable table;
  return table.Parsed(text);
}

// The pin, width or angle of a one-dimensional shape from its ends; the depth
// goes on, so an end whose formula reads the pin cannot recurse without end.
double OneDValue(TavloShape& shape, int column, int depth) {
  SheetRowPtr ends = shape.Sheet().Row(kSectionObject, kRowOneD);
  if (!ends) return 0;
  auto end = [&](int c) { return CellEvaluator::ToNumber(CellEvaluator::Value(shape, *ends, c, depth + 1)); };
  double bx = end(0), by = end(1), ex = end(2), ey = end(3);
  switch (column) {
    case 0: return (bx + ex) / 2;
    case 1: return (by + ey) / 2;
    case 2: return std::hypot(ex - bx, ey - by);
    default: return std::atan2(ey - by, ex - bx);
  }
}

}  // namespace

const Formula& CellEvaluator::Parsed(SheetCell& cell) {
  if (!cell.parsed) cell.parsed = ParseShared(cell.formula);
  return *cell.parsed;
}

ole::Variant CellEvaluator::Value(TavloShape& shape, SheetRow& row, int column, int depth) {
  if (row.removed || column < 0 || column >= static_cast<int>(row.cells.size()))
    ole::Raise(kErrorDeleted, "TavloCell", "The cell's row was removed.");
  SheetCell& cell = row.cells[static_cast<std::size_t>(column)];
  if (cell.rule == CellRule::kGlued) return cell.value;
  if (cell.rule == CellRule::kOneD) {
    if (depth > kMaxDepth) return ole::Variant();
    return ole::Variant(OneDValue(shape, column, depth));
  }
  const Formula& formula = Parsed(cell);
  if (cell.valid) return cell.value;
  ole::Variant value;
  if (formula.IsEvaluated() && !formula.IsEmpty() && depth <= kMaxDepth) {
    try {
      ShapeResolver resolver(shape, depth);
      value = formula.Evaluate(resolver);
    } catch (const ole::AutomationError&) {
      value = ole::Variant();
    }
  }
  cell.value = value;
  cell.valid = formula.IsConstant();
  return value;
}

void CellEvaluator::RunAction(TavloShape& shape, const Formula& formula, FormulaActions& actions) {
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
    if (ec == std::errc() && end == digits.data() + digits.size()) {
      if (number == 0) return page->OwnSheet();
      if (auto shape = page->FindByNumber(number)) return shape;
    }
  }
  return page->FindByName(sheet);
}

double CellEvaluator::ToNumber(const ole::Variant& value) {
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

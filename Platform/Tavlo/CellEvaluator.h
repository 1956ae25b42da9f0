// CellEvaluator: works out the value of a cell. A formula is parsed on first
// use; a formula without references keeps its value until it is written
// again, one with references is worked out on every read, so it always
// follows the cells it reads. The host works out glued cells and the pin,
// width and angle of one-dimensional shapes itself. A formula that does not
// parse, calls an action function (its cell is a rule, run on a change), or reads a
// cell that is not there has the neutral value (Empty: 0, text "").
#pragma once

#include <memory>
#include <string_view>

#include "Automation/Variant.h"

#include "Tavlo/SheetRow.h"

namespace tavlo {

class TavloShape;

class CellEvaluator {
 public:
  static constexpr int kMaxDepth = 64;  // chains of references deeper than this read as neutral

  static ole::Variant Value(TavloShape& shape, SheetRow& row, int column, int depth = 0);
  // Runs an action formula of the shape (Formula::Run), its references read
  // from the shape's sheet; a reference to a cell that is not there raises.
  static void RunAction(TavloShape& shape, const Formula& formula, FormulaActions& actions);
  // The parsed form of a cell's formula, made once and shared by every cell of the same text.
  static const Formula& Parsed(SheetCell& cell);
  // The sheet a reference names, seen from `from`: "" itself, "ThePage", "TheDoc",
  // "Sheet.N" (0 is the page sheet) or a shape's name on the same page. Null when absent.
  static std::shared_ptr<TavloShape> ResolveSheet(TavloShape& from, std::string_view sheet);

  // A value as a number: Booleans 1 and 0, texts and Empty 0.
  static double ToNumber(const ole::Variant& value);
  // A value as text: numbers as the invariant shortest form.
  static std::string ToText(const ole::Variant& value);
};

}  // namespace tavlo

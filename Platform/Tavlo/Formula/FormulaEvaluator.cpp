/*
 * Walks a parsed formula recursively: Value dispatches on the node's kind, Chain folds operators
 * over operands, and a function call gets the evaluator itself to ask for its arguments. Nothing
 * is cached here, so a cell is asked of the resolver each time a node needs it. Values keep their
 * kind between steps and are converted by ToNumber, ToTruth or ToText where they are used; Result
 * settles the final kind. The resolver and the reference list are held by reference and must
 * outlive the evaluator.
 */
#include "Tavlo/Formula/FormulaEvaluator.h"

#include <optional>

#include "Automation/Locale.h"
#include "Automation/Text.h"
#include "Tavlo/Formula/FormulaFunction.h"
#include "Tavlo/Formula/Units.h"

namespace tavlo {
namespace {

constexpr std::string_view kSource = "Formula::Evaluate";

// A Boolean does not count, so Result hands it on as a Boolean rather than as a double.
bool IsNumberKind(const ole::Variant& value) {
  switch (value.Type()) {
    case ole::vtInteger:
    case ole::vtLong:
    case ole::vtSingle:
    case ole::vtDouble:
    case ole::vtCurrency:
    case ole::vtDate:
      return true;
    default:
      return false;
  }
}

[[noreturn]] void RaiseMismatch(std::string_view what) {
  ole::Raise(ole::rt::kTypeMismatch, kSource, std::string(what));
}

// A text that reads as a number: "." as decimal point, an optional unit word.
std::optional<double> NumberInText(const ole::Variant& value) {
  return ReadWithUnit(*value.StringIf());
}

// -1, 0 or 1 (2 when unordered, as a NaN is): texts ignoring case when both
// are texts or one is a text that does not read as a number; numbers otherwise.
int Compare(const ole::Variant& left, const ole::Variant& right) {
  const bool textLeft = left.IsString();
  const bool textRight = right.IsString();
  // Two texts compare as texts even when both read as numbers: "10" against "9" is less, because
  // "1" sorts before "9", while "10" against the number 9 is greater.
  const bool asTexts = (textLeft && textRight) || (textLeft && !NumberInText(left)) ||
                       (textRight && !NumberInText(right));
  if (asTexts) {
    const int order =
        ole::CompareNoCase(FormulaEvaluator::ToText(left), FormulaEvaluator::ToText(right));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
  }
  const double l = FormulaEvaluator::ToNumber(left);
  const double r = FormulaEvaluator::ToNumber(right);
  if (l < r) return -1;
  if (l > r) return 1;
  return l == r ? 0 : 2;
}

ole::Variant Apply(FormulaOperator op, const ole::Variant& left, const ole::Variant& right) {
  switch (op) {
    case FormulaOperator::kAdd:
      return FormulaEvaluator::ToNumber(left) + FormulaEvaluator::ToNumber(right);
    case FormulaOperator::kSubtract:
      return FormulaEvaluator::ToNumber(left) - FormulaEvaluator::ToNumber(right);
    case FormulaOperator::kMultiply:
      return FormulaEvaluator::ToNumber(left) * FormulaEvaluator::ToNumber(right);
    case FormulaOperator::kDivide: {
      const double dividend = FormulaEvaluator::ToNumber(left);
      const double divisor = FormulaEvaluator::ToNumber(right);
      // Floating-point division would yield an infinity or a NaN instead of stopping, so zero is
      // caught here; an Empty or FALSE divisor counts as zero too.
      if (divisor == 0) ole::Raise(ole::rt::kDivisionByZero, kSource);
      return dividend / divisor;
    }
    case FormulaOperator::kJoin:
      return FormulaEvaluator::ToText(left) + FormulaEvaluator::ToText(right);
    default:
      break;
  }
  // Only comparisons get this far. The unordered result 2 passes none of the tests below except
  // kNotEqual, so a NaN is unequal even to itself.
  const int order = Compare(left, right);
  switch (op) {
    case FormulaOperator::kEqual:
      return order == 0;
    case FormulaOperator::kNotEqual:
      return order != 0;
    case FormulaOperator::kLess:
      return order == -1;
    case FormulaOperator::kLessOrEqual:
      return order == -1 || order == 0;
    case FormulaOperator::kGreater:
      return order == 1;
    default:
      return order == 1 || order == 0;
  }
}

}  // namespace

double FormulaEvaluator::ToNumber(const ole::Variant& value) {
  if (value.IsEmpty() || value.IsNull()) return 0;
  if (value.IsBoolean()) return value.ToBool() ? 1 : 0;
  if (IsNumberKind(value)) return value.ToDouble();
  if (value.IsString()) {
    if (const std::optional<double> number = NumberInText(value)) return *number;
    RaiseMismatch("The text \"" + *value.StringIf() + "\" is not a number.");
  }
  RaiseMismatch("The value is not a number.");
}

bool FormulaEvaluator::ToTruth(const ole::Variant& value) {
  if (value.IsBoolean()) return value.ToBool();
  if (value.IsString()) {
    const std::string& text = *value.StringIf();
    // The two words come first because ToNumber takes a text only when it reads as a number. After
    // them "0" is false, "2" is true and "abc" raises.
    if (ole::EqualsNoCase(text, "TRUE")) return true;
    if (ole::EqualsNoCase(text, "FALSE")) return false;
  }
  return ToNumber(value) != 0;
}

std::string FormulaEvaluator::ToText(const ole::Variant& value) {
  if (value.IsString()) return *value.StringIf();
  if (value.IsEmpty() || value.IsNull()) return {};
  if (value.IsBoolean()) return value.ToBool() ? "TRUE" : "FALSE";
  // The invariant locale writes "." as the decimal point, so NumberInText can read the result back
  // whatever the user's locale.
  return ole::FormatNumber(ToNumber(value), ole::Locale::Invariant());
}

ole::Variant FormulaEvaluator::Result(const FormulaNode& root) {
  ole::Variant value = Value(root);
  // A formula that is just a reference yields the cell's own variant, so a Long or Currency from
  // the resolver becomes a double here.
  if (IsNumberKind(value)) return value.ToDouble();
  if (value.IsNull()) return {};
  if (value.IsEmpty() || value.IsString() || value.IsBoolean()) return value;
  RaiseMismatch("The formula's value is not a number, a text or a Boolean.");
}

ole::Variant FormulaEvaluator::Cell(std::size_t reference) {
  return resolver_.CellValue(references_.at(reference));
}

std::size_t FormulaEvaluator::ReferenceOf(const FormulaNode& call) const {
  // Looks only at the node and does not read the cell, so SETF can name its target without
  // fetching the target's value.
  if (call.operands.size() != 1 || call.operands.front().kind != FormulaNode::Kind::kReference) {
    RaiseMismatch(std::string(call.function->name) + " takes a cell.");
  }
  return call.operands.front().reference;
}

FormulaActions& FormulaEvaluator::Actions() {
  if (actions_ == nullptr) {
    ole::Raise(ole::rt::kInvalidCall, kSource, "An action function runs only in a user action.");
  }
  return *actions_;
}

ole::Variant FormulaEvaluator::Value(const FormulaNode& node) {
  switch (node.kind) {
    case FormulaNode::Kind::kNumber:
      return node.number;
    case FormulaNode::Kind::kText:
      return node.text;
    case FormulaNode::Kind::kBoolean:
      return node.boolean;
    case FormulaNode::Kind::kReference:
      return Cell(node.reference);
    case FormulaNode::Kind::kNegate:
      return -Number(node.operands.front());
    case FormulaNode::Kind::kPercent:
      return Number(node.operands.front()) / 100.0;
    case FormulaNode::Kind::kChain:
      return Chain(node);
    case FormulaNode::Kind::kCall:
      if (!node.function->evaluate) {
        if (actions_ == nullptr) return {};
        ole::Raise(ole::rt::kInvalidCall, kSource,
                   "The host does not run " + std::string(node.function->name) + " in an action.");
      }
      // The function gets its operands not yet worked out and calls back for those it wants, which
      // is how IF leaves the other branch untouched.
      return node.function->evaluate(*this, node);
  }
  return {};
}

ole::Variant FormulaEvaluator::Chain(const FormulaNode& node) {
  ole::Variant value = Value(node.operands.front());
  for (std::size_t i = 0; i < node.operators.size(); ++i) {
    // Goes strictly left to right without weighing operators, so 10 - 4 - 3 is 6 - 3 = 3;
    // operators that bind tighter have to arrive as nested nodes. There must be one more operand
    // than operators.
    value = Apply(node.operators[i], value, Value(node.operands[i + 1]));
  }
  return value;
}

}  // namespace tavlo

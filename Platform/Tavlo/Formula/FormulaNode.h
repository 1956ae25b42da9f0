// FormulaNode: one node of a parsed formula. Runs of operators of one level
// ("a + b - c + d") are one chain node, so a long sum makes a wide node, not
// a deep tree; only parentheses, calls and signs nest, and the parser limits
// how deep.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tavlo {

struct FormulaFunction;

enum class FormulaOperator : std::uint8_t {
  kAdd,
  kSubtract,
  kMultiply,
  kDivide,
  kJoin,  // &
  kEqual,
  kNotEqual,
  kLess,
  kLessOrEqual,
  kGreater,
  kGreaterOrEqual,
};

struct FormulaNode {
  enum class Kind : std::uint8_t {
    kNumber,     // `number`, in internal units
    kText,       // `text`
    kBoolean,    // `boolean`
    kReference,  // `reference` indexes the formula's references
    kNegate,     // -operands[0]
    kPercent,    // operands[0] / 100
    kChain,      // operands[0] operators[0] operands[1] ...
    kCall,       // function(operands...); `reference` is its "Char.Size" when it measures text
  };

  Kind kind = Kind::kNumber;
  double number = 0;                          // a number literal
  bool boolean = false;                       // a TRUE or FALSE literal
  std::string text;                           // a text literal, quotes undone
  std::size_t reference = 0;                  // index into Formula::References()
  const FormulaFunction* function = nullptr;  // the function called
  std::vector<FormulaNode> operands;          // what the node works on
  std::vector<FormulaOperator> operators;     // between the operands of a chain
};

}  // namespace tavlo

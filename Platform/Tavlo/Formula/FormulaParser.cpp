/*
 * Builds a formula's tree from the lexer's tokens. Chain takes the binary operators level by level
 * and goes to Unary below the tightest; Unary takes signs and percent and goes to Primary, which
 * reads literals, references and parentheses and leaves function calls to Call. token_ is the one
 * token ahead, and each of these leaves it on the first token it did not take. The references
 * gather in result_, which Parse moves out at the end, so a parser is good for one Parse.
 */
#include "Tavlo/Formula/FormulaParser.h"

#include <array>
#include <optional>
#include <string>

#include "Automation/Text.h"
#include "Tavlo/Formula/FormulaFunction.h"

namespace tavlo {
namespace {

struct OperatorSpelling {
  std::string_view spelling;
  FormulaOperator op;
};

// Binary operators from the loosest level to the tightest: comparisons, then
// joining texts, then adding, then multiplying.
constexpr std::array<OperatorSpelling, 6> kComparisons{{
    {"=", FormulaOperator::kEqual},
    {"<>", FormulaOperator::kNotEqual},
    {"<", FormulaOperator::kLess},
    {"<=", FormulaOperator::kLessOrEqual},
    {">", FormulaOperator::kGreater},
    {">=", FormulaOperator::kGreaterOrEqual},
}};
constexpr std::array<OperatorSpelling, 1> kJoining{{{"&", FormulaOperator::kJoin}}};
constexpr std::array<OperatorSpelling, 2> kAdding{{
    {"+", FormulaOperator::kAdd},
    {"-", FormulaOperator::kSubtract},
}};
constexpr std::array<OperatorSpelling, 2> kMultiplying{{
    {"*", FormulaOperator::kMultiply},
    {"/", FormulaOperator::kDivide},
}};
// Levels run from 0, comparisons, to this one, multiplying. It must agree with the cases in
// OperatorAt, or Chain would skip a level or repeat one.
constexpr int kTightestLevel = 3;

// No value means the token is no operator of this level, which ends the chain there: in "a + b &
// c" the sum stops at "&" and the joining level takes it up.
std::optional<FormulaOperator> OperatorAt(int level, const FormulaToken& token) {
  if (token.kind != TokenKind::kOperator) return std::nullopt;
  // Generic because the tables differ in size and so in type.
  auto find = [&](const auto& table) -> std::optional<FormulaOperator> {
    for (const OperatorSpelling& entry : table) {
      if (entry.spelling == token.spelling) return entry.op;
    }
    return std::nullopt;
  };
  switch (level) {
    case 0:
      return find(kComparisons);
    case 1:
      return find(kJoining);
    case 2:
      return find(kAdding);
    default:
      return find(kMultiplying);
  }
}

FormulaNode Wrap(FormulaNode::Kind kind, FormulaNode operand) {
  FormulaNode node;
  node.kind = kind;
  node.operands.push_back(std::move(operand));
  return node;
}

}  // namespace

ParsedFormula FormulaParser::Parse() {
  Advance();
  if (AtOperator("=")) Advance();  // the optional leading "="
  // Both "" and "=" end here, with the root left null.
  if (token_.kind == TokenKind::kEnd) return std::move(result_);
  FormulaNode root = Chain(0, 0);
  // Catches what no level could take, such as the 3 in "2 3" or a stray ")".
  if (token_.kind != TokenKind::kEnd) Fail(token_.position, "an operator or the end is expected");
  result_.root = std::make_shared<const FormulaNode>(std::move(root));
  return std::move(result_);
}

bool FormulaParser::AtOperator(std::string_view spelling) const {
  return token_.kind == TokenKind::kOperator && token_.spelling == spelling;
}

void FormulaParser::CheckDepth(int depth) const {
  if (depth > kMaxDepth) Fail(token_.position, "the formula nests too deeply");
}

void FormulaParser::Fail(std::size_t position, std::string_view problem) const {
  RaiseBadFormula(text_, position, problem);
}

// "1+2*3-4" becomes one chain with operands 1, 2*3 and 4 and operators + and -, so there is always
// one operator fewer than operands. A lone operand passes up unwrapped. Going down a level does
// not add to depth, since the levels are few and fixed.
FormulaNode FormulaParser::Chain(int level, int depth) {
  auto operand = [&] { return level == kTightestLevel ? Unary(depth) : Chain(level + 1, depth); };
  FormulaNode first = operand();
  std::optional<FormulaOperator> op = OperatorAt(level, token_);
  if (!op) return first;
  FormulaNode chain;
  chain.kind = FormulaNode::Kind::kChain;
  chain.operands.push_back(std::move(first));
  while (op) {
    Advance();
    chain.operators.push_back(*op);
    chain.operands.push_back(operand());
    op = OperatorAt(level, token_);
  }
  return chain;
}

// Signs bind tighter than "*" but looser than "%": "-50%" negates 50%. A "+" leaves no node but
// still counts towards the depth, because it recurses. Parentheses and arguments are checked here
// too, as each nested Chain comes down to Unary with its raised depth.
FormulaNode FormulaParser::Unary(int depth) {
  CheckDepth(depth);
  if (AtOperator("-")) {
    Advance();
    return Wrap(FormulaNode::Kind::kNegate, Unary(depth + 1));
  }
  if (AtOperator("+")) {
    Advance();
    return Unary(depth + 1);
  }
  FormulaNode node = Primary(depth);
  while (AtOperator("%")) {
    // The loop does not recurse, but each "%" wraps the node once more, and a deep tree costs
    // stack when it is destroyed.
    CheckDepth(++depth);
    Advance();
    node = Wrap(FormulaNode::Kind::kPercent, std::move(node));
  }
  return node;
}

FormulaNode FormulaParser::Primary(int depth) {
  FormulaNode node;
  switch (token_.kind) {
    case TokenKind::kNumber:
      node.kind = FormulaNode::Kind::kNumber;
      node.number = token_.number;
      Advance();
      return node;
    case TokenKind::kText:
      node.kind = FormulaNode::Kind::kText;
      node.text = std::move(token_.text);
      Advance();
      return node;
    case TokenKind::kOpen: {
      Advance();
      node = Chain(0, depth + 1);
      if (token_.kind != TokenKind::kClose) Fail(token_.position, "\")\" is expected");
      Advance();
      return node;
    }
    case TokenKind::kName:
      break;
    default:
      Fail(token_.position, "a value is expected");
  }

  // Moved out because Advance overwrites token_. The spelling stays valid, as it views the formula
  // text and not the token.
  const FormulaToken name = std::move(token_);
  Advance();
  // Tested before TRUE and FALSE, so a name before "(" is looked up as a function. A name with a
  // sheet is neither a call nor a literal: "Sheet.1!TRUE" refers to a cell.
  if (!name.hasSheet && token_.kind == TokenKind::kOpen) return Call(name, depth);
  if (!name.hasSheet &&
      (ole::EqualsNoCase(name.spelling, "TRUE") || ole::EqualsNoCase(name.spelling, "FALSE"))) {
    node.kind = FormulaNode::Kind::kBoolean;
    node.boolean = ole::EqualsNoCase(name.spelling, "TRUE");
    return node;
  }
  node.kind = FormulaNode::Kind::kReference;
  node.reference = AddReference(name.text, name.spelling);
  return node;
}

// Entered with token_ on the "(" after the name.
FormulaNode FormulaParser::Call(const FormulaToken& name, int depth) {
  const FormulaFunction* function = FormulaFunction::Find(name.spelling);
  if (!function) Fail(name.position, "there is no function " + std::string(name.spelling));
  FormulaNode call;
  call.kind = FormulaNode::Kind::kCall;
  call.function = function;
  Advance();  // past "("
  if (token_.kind != TokenKind::kClose) {
    for (;;) {
      // A function may let an argument be left out (INDEX(n,"a;b",,"none"));
      // it is kept as an empty text.
      if (function->omittable && token_.kind == TokenKind::kSeparator) {
        // In INDEX(n,"a;b",,"none") the separator after "a;b" is already taken, so the second one
        // stands where an argument would: an empty text goes in and "none" becomes the fourth
        // operand.
        FormulaNode omitted;
        omitted.kind = FormulaNode::Kind::kText;
        call.operands.push_back(std::move(omitted));
        Advance();
        continue;
      }
      call.operands.push_back(Chain(0, depth + 1));
      if (token_.kind == TokenKind::kClose) break;
      if (token_.kind != TokenKind::kSeparator) Fail(token_.position, "\",\" or \")\" is expected");
      Advance();
    }
  }
  Advance();  // past ")"
  // Omitted arguments count as well. The code below reads operands.front(), so GETREF and the
  // functions that measure text need a minArguments of at least 1.
  const auto count = static_cast<int>(call.operands.size());
  if (count < function->minArguments ||
      (function->maxArguments != FormulaFunction::kNoLimit && count > function->maxArguments)) {
    Fail(name.position, std::string(function->name) + " does not take " + std::to_string(count) +
                            (count == 1 ? " argument" : " arguments"));
  }
  // Marks the whole formula, however deep the call sits in it, and is not cleared again.
  if (function->evaluate == nullptr || function->action) result_.storedOnly = true;
  if (ole::EqualsNoCase(function->name, "GETREF") &&
      call.operands.front().kind != FormulaNode::Kind::kReference) {
    Fail(name.position, "GETREF takes a cell");
  }
  if (function->measuresText) {
    // The size of the characters is that of the sheet whose text is measured.
    const FormulaNode& measured = call.operands.front();
    // TEXTWIDTH(Sheet.5!TheText) adds Sheet.5's "Char.Size"; an argument that is not a plain
    // reference, such as a literal or a sum, uses the formula's own sheet.
    const std::string sheet = measured.kind == FormulaNode::Kind::kReference
                                  ? result_.references[measured.reference].sheet
                                  : std::string();
    call.reference = AddReference(sheet, "Char.Size");
  }
  return call;
}

// Gives the index of the reference, adding it on first use. "width" and "Width" share one entry,
// which keeps the spelling met first.
std::size_t FormulaParser::AddReference(std::string_view sheet, std::string_view cell) {
  // The sheet's length leads the key, so no sheet and cell pair can spell another's.
  std::string key = std::to_string(sheet.size()) + ':';
  key.append(sheet).append(cell);
  // The size is taken before the push below, so a new key maps to the very slot its reference is
  // about to fill.
  const auto [at, added] = referenceIndex_.try_emplace(std::move(key), result_.references.size());
  if (added) result_.references.push_back(CellRef{std::string(sheet), std::string(cell)});
  return at->second;
}

}  // namespace tavlo

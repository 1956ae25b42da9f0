// FormulaParser: reads a formula text into a tree of FormulaNode by
// recursive descent, one token ahead. Nesting (parentheses, calls, signs,
// percent) is limited so that no input can exhaust the stack.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Automation/Text.h"
#include "Tavlo/Formula/FormulaLexer.h"
#include "Tavlo/Formula/FormulaNode.h"
#include "Tavlo/Formula/FormulaResolver.h"

namespace tavlo {

struct ParsedFormula {
  std::shared_ptr<const FormulaNode> root;  // null for the empty formula
  std::vector<CellRef> references;          // every cell read, once each
  bool storedOnly = false;                  // calls an action or a function the host only stores
};

class FormulaParser {
 public:
  static constexpr int kMaxDepth = 100;  // far beyond any formula the system writes

  explicit FormulaParser(std::string_view text) : text_(text), lexer_(text) {}

  // Raises kErrorBadFormula when the text does not parse.
  ParsedFormula Parse();

 private:
  FormulaNode Chain(int level, int depth);
  FormulaNode Unary(int depth);
  FormulaNode Primary(int depth);
  FormulaNode Call(const FormulaToken& name, int depth);
  std::size_t AddReference(std::string_view sheet, std::string_view cell);
  void Advance() { token_ = lexer_.Next(); }
  bool AtOperator(std::string_view spelling) const;
  void CheckDepth(int depth) const;
  [[noreturn]] void Fail(std::size_t position, std::string_view problem) const;

  std::string_view text_;
  FormulaLexer lexer_;
  FormulaToken token_;  // the token ahead
  ParsedFormula result_;
  // Where each reference sits in result_.references, by sheet and cell ignoring case.
  std::unordered_map<std::string, std::size_t, ole::NoCaseHash, ole::NoCaseEqual> referenceIndex_;
};

}  // namespace tavlo

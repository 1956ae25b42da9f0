// FormulaEvaluator: works out the value of a parsed formula, reading the
// cells it refers to through the resolver. Values are Variants: numbers,
// texts, Booleans and Empty (a cell without value). Inside a formula TRUE
// counts as 1 and FALSE as 0; texts compare ignoring case.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Automation/Variant.h"
#include "Tavlo/Formula/Formula.h"
#include "Tavlo/Formula/FormulaNode.h"

namespace tavlo {

class FormulaEvaluator {
 public:
  FormulaEvaluator(FormulaResolver& resolver, const std::vector<CellRef>& references)
      : resolver_(resolver), references_(references) {}

  // The formula's value as Formula::Evaluate gives it: a double, a text, a
  // Boolean or Empty.
  ole::Variant Result(const FormulaNode& root);

  ole::Variant Value(const FormulaNode& node);
  double Number(const FormulaNode& node) { return ToNumber(Value(node)); }
  bool Truth(const FormulaNode& node) { return ToTruth(Value(node)); }
  std::string Text(const FormulaNode& node) { return ToText(Value(node)); }
  // The value of the formula's reference number `reference`.
  ole::Variant Cell(std::size_t reference);

  // Conversions of a value for an operator; a value that cannot serve raises
  // type mismatch (13).
  static double ToNumber(const ole::Variant& value);
  static bool ToTruth(const ole::Variant& value);
  static std::string ToText(const ole::Variant& value);

 private:
  ole::Variant Chain(const FormulaNode& node);

  FormulaResolver& resolver_;
  const std::vector<CellRef>& references_;
};

}  // namespace tavlo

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
  // `actions` is given when a user action runs the formula (Formula::Run).
  FormulaEvaluator(FormulaResolver& resolver, const std::vector<CellRef>& references,
                   FormulaActions* actions = nullptr)
      : resolver_(resolver), references_(references), actions_(actions) {}

  // The formula's value as Formula::Evaluate gives it: a double, a text, a
  // Boolean or Empty.
  ole::Variant Result(const FormulaNode& root);

  ole::Variant Value(const FormulaNode& node);
  double Number(const FormulaNode& node) { return ToNumber(Value(node)); }
  bool Truth(const FormulaNode& node) { return ToTruth(Value(node)); }
  std::string Text(const FormulaNode& node) { return ToText(Value(node)); }
  // The value of the formula's reference number `reference`.
  ole::Variant Cell(std::size_t reference);
  const std::vector<CellRef>& References() const { return references_; }
  // The reference a call takes as its one argument (GETREF(cell)).
  std::size_t ReferenceOf(const FormulaNode& call) const;
  // Where the action functions hand what they do; raises invalid procedure
  // call (5) when the formula is worked out for a value.
  FormulaActions& Actions();

  // Conversions of a value for an operator; a value that cannot serve raises
  // type mismatch (13).
  static double ToNumber(const ole::Variant& value);
  static bool ToTruth(const ole::Variant& value);
  static std::string ToText(const ole::Variant& value);

 private:
  ole::Variant Chain(const FormulaNode& node);

  FormulaResolver& resolver_;
  const std::vector<CellRef>& references_;
  FormulaActions* actions_;
};

}  // namespace tavlo

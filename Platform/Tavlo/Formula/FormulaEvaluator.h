// FormulaEvaluator: works out the value of a parsed formula, reading the
// cells it refers to through the resolver. Values are Variants: numbers,
// texts, Booleans and Empty (a cell without value). Inside a formula TRUE
// counts as 1 and FALSE as 0; texts compare ignoring case.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Automation/Variant.h"
#include "Tavlo/Formula/FormulaArguments.h"
#include "Tavlo/Formula/FormulaNode.h"
#include "Tavlo/Formula/FormulaResolver.h"

namespace tavlo {

class FormulaEvaluator final : public FormulaArguments {
 public:
  // `actions` is given when a user action runs the formula (Formula::Run).
  FormulaEvaluator(FormulaResolver& resolver, const std::vector<CellRef>& references,
                   FormulaActions* actions = nullptr)
      : resolver_(resolver), references_(references), actions_(actions) {}

  // The formula's value as Formula::Evaluate gives it: a double, a text, a
  // Boolean or Empty.
  ole::Variant Result(const FormulaNode& root);

  ole::Variant Value(const FormulaNode& node) override;
  double Number(const FormulaNode& node) override { return ToNumber(Value(node)); }
  bool Truth(const FormulaNode& node) override { return ToTruth(Value(node)); }
  std::string Text(const FormulaNode& node) override { return ToText(Value(node)); }
  double NumberOf(const ole::Variant& value) override { return ToNumber(value); }
  ole::Variant Cell(std::size_t reference) override;
  const std::vector<CellRef>& References() const override { return references_; }
  std::size_t ReferenceOf(const FormulaNode& call) const override;
  FormulaActions& Actions() override;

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

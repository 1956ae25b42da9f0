// FormulaArguments: what a function of a formula (FormulaFunction) sees of
// the formula being worked out: the values of its arguments, the cells the
// formula refers to, and, in a user action, the host that carries out what
// it asks for. The evaluator implements it, so the functions need no more of
// the evaluator than this.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Automation/Variant.h"
#include "Tavlo/Formula/FormulaResolver.h"

namespace tavlo {

struct FormulaNode;

class FormulaArguments {
 public:
  // An argument's value: a double, a text, a Boolean or Empty.
  virtual ole::Variant Value(const FormulaNode& node) = 0;
  // The argument as a number, a truth or a text; an argument that cannot
  // serve raises type mismatch (13).
  virtual double Number(const FormulaNode& node) = 0;
  virtual bool Truth(const FormulaNode& node) = 0;
  virtual std::string Text(const FormulaNode& node) = 0;
  // A value as a number, as the operators take it.
  virtual double NumberOf(const ole::Variant& value) = 0;
  // The value of the formula's reference number `reference`.
  virtual ole::Variant Cell(std::size_t reference) = 0;
  virtual const std::vector<CellRef>& References() const = 0;
  // The reference a call takes as its one argument (GETREF(cell)).
  virtual std::size_t ReferenceOf(const FormulaNode& call) const = 0;
  // Where the action functions hand what they do; raises invalid procedure
  // call (5) when the formula is worked out for a value.
  virtual FormulaActions& Actions() = 0;

 protected:
  ~FormulaArguments() = default;
};

}  // namespace tavlo

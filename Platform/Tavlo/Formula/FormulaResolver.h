// What a formula reaches outside itself: the cells it refers to, answered by
// a resolver while it is evaluated, and the host that carries out what an
// action formula asks for. The lexer, parser, evaluator and functions of a
// formula all speak these, below the Formula that joins them.
#pragma once

#include <cstdint>
#include <string>

#include "Automation/Variant.h"

namespace tavlo {

// A cell a formula refers to.
struct CellRef {
  std::string sheet;  // "" = the formula's own sheet; "Sheet.N", a shape name, "ThePage", "TheDoc"
  std::string cell;   // "PinX", "User.X", "Prop.Y", "Width", "Connections.X1", "TheText" ...
  bool operator==(const CellRef&) const = default;
};

// Answers a formula's references while it is evaluated.
class FormulaResolver {
 public:
  virtual ~FormulaResolver() = default;
  // The value of the cell in internal units ("TheText" is the sheet's text);
  // raises ole::AutomationError when there is no such cell.
  virtual ole::Variant CellValue(const CellRef& ref) = 0;
};

// What an action formula does when a user action runs it (Formula::Run).
// The formula is worked out first, reading the cells as they are, and only
// then does the host carry out what it asked for, in the order asked.
class FormulaActions {
 public:
  virtual ~FormulaActions() = default;
  // SETF: the cell is to take the formula (a text that parses).
  virtual void SetFormula(const CellRef& cell, std::string formula) = 0;
  // _OPENTEXTWIN: the sheet's text is to be opened for editing.
  virtual void OpenText() = 0;
  // DOCMD: the host is to run its command of that number.
  virtual void RunCommand(std::int32_t command) = 0;
};

}  // namespace tavlo

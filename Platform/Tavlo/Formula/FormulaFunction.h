// FormulaFunction: the functions a formula may call. The host works out
// GUARD, IF, AND, OR, NOT, INDEX, MAX, CEILING, TEXTWIDTH and TEXTHEIGHT.
// The action functions (SETF, GETREF, DEPENDSON, _OPENTEXTWIN, DOCMD) act on
// the shape or the host; they run when a user action runs the formula
// (Formula::Run) or the cell is a rule of its shape (CellChangeBatch), and a
// cell's value that calls one is not evaluated. A name that is none of these
// does not parse.
#pragma once

#include <string_view>

#include "Automation/Variant.h"

namespace tavlo {

class FormulaArguments;
struct FormulaNode;

struct FormulaFunction {
  using Implementation = ole::Variant (*)(FormulaArguments& arguments, const FormulaNode& call);
  static constexpr int kNoLimit = -1;

  std::string_view name;    // as listed; calls match it ignoring case
  int minArguments;         // fewest arguments a call takes
  int maxArguments;         // most arguments, or kNoLimit
  Implementation evaluate;  // how a call is worked out
  bool measuresText;        // reads "Char.Size" of the sheet of its first argument
  bool action = false;      // runs only in an action (Formula::Run) or a rule
  bool omittable = false;   // an argument may be left out, as an empty text

  // The function of that name, or null.
  static const FormulaFunction* Find(std::string_view name);
};

// The fixed text metric the host measures with: each character is half the
// character size wide, each line 1.2 character sizes high; lines break at
// line feeds and, for TEXTHEIGHT, wherever a line is wider than the width.
double TextWidthOf(std::string_view text, double charSize);
double TextHeightOf(std::string_view text, double width, double charSize);

}  // namespace tavlo

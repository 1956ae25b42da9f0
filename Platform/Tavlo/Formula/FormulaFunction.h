// FormulaFunction: the functions a formula may call. The host works out
// GUARD, IF, AND, OR, NOT, TEXTWIDTH and TEXTHEIGHT. The action functions
// (SETF, GETREF, DEPENDSON, _OPENTEXTWIN) act on the shape; they run only
// when a user action runs the formula (Formula::Run), and a cell's value
// that calls one is not evaluated. The others the system writes (DOCMD,
// INDEX, CEILING, MAX) act on the host's user interface or sizing rules, are
// only stored, and leave the formula not evaluated. A name that is none of
// these does not parse.
#pragma once

#include <string_view>

#include "Automation/Variant.h"

namespace tavlo {

class FormulaEvaluator;
struct FormulaNode;

struct FormulaFunction {
  using Implementation = ole::Variant (*)(FormulaEvaluator& evaluator, const FormulaNode& call);
  static constexpr int kNoLimit = -1;

  std::string_view name;    // as listed; calls match it ignoring case
  int minArguments;         // fewest arguments a call takes
  int maxArguments;         // most arguments, or kNoLimit
  Implementation evaluate;  // null: the host only stores calls of it
  bool measuresText;        // reads "Char.Size" of the sheet of its first argument
  bool action = false;      // runs only in an action (Formula::Run)

  // The function of that name, or null.
  static const FormulaFunction* Find(std::string_view name);
};

// The fixed text metric the host measures with: each character is half the
// character size wide, each line 1.2 character sizes high; lines break at
// line feeds and, for TEXTHEIGHT, wherever a line is wider than the width.
double TextWidthOf(std::string_view text, double charSize);
double TextHeightOf(std::string_view text, double width, double charSize);

}  // namespace tavlo

// Formula: the text of a cell's formula, parsed once and evaluated against the
// cells it refers to. The text is kept exactly as written. The language is
// what the system writes into cells and reads back: numbers with a unit word
// ("60 mm", "0.24 pt", "1.8 in."), quoted texts with doubled quotes, TRUE and
// FALSE, references to cells of the same sheet ("PinX", "User._AssocRow",
// "Controls.X1") and of other sheets ("Sheet.0!User._HideTag",
// "ThePage!PageWidth", "H1!Height"), + - * / with unary minus and percent,
// & for joining texts, comparisons, and the functions of FormulaFunction.
// Numbers are always read with "." as the decimal point, whatever the user's
// locale; arguments are separated by "," or ";".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Automation/Variant.h"
#include "Tavlo/Common/TavloErrors.h"
#include "Tavlo/Formula/FormulaResolver.h"

namespace tavlo {

struct FormulaNode;

class Formula {
 public:
  Formula() = default;  // the empty formula

  // Parses a formula text; an optional leading "=" is part of the text. A
  // blank text and "=" alone are the empty formula. Raises kErrorBadFormula
  // for a text that does not parse.
  static Formula Parse(std::string_view text);

  // Keeps any text a cell holds: a text that does not parse (a cell refuses
  // one when it is written, but a file may bring it) is kept as written and
  // evaluates to Empty.
  static Formula Stored(std::string_view text);

  const std::string& Text() const { return text_; }
  // Every cell the formula reads, once each (names compared ignoring case),
  // in the order they first appear; text measures add the "Char.Size" of the
  // measured text's sheet.
  const std::vector<CellRef>& References() const { return references_; }
  bool IsConstant() const { return references_.empty(); }
  bool IsEmpty() const { return parses_ && !root_; }
  bool Parses() const { return parses_; }
  // False when the value is not worked out: the text does not parse, or it
  // calls an action function (SETF, DOCMD...).
  bool IsEvaluated() const { return parses_ && !storedOnly_; }

  // The value: a double in internal units (lengths in inches, angles in
  // radians), a text, or a Boolean. Empty for the empty formula and for one
  // that is not evaluated (value 0, text ""). Raises ole::AutomationError
  // when a referenced cell does not exist (the resolver's error), a value
  // has the wrong kind for its operator (13) or a division is by zero (11).
  ole::Variant Evaluate(FormulaResolver& resolver) const;

  // Runs the formula as a user action does (a menu row's action, an event
  // cell): as Evaluate, and the action functions hand what they do to
  // `actions`. Raises kErrorBadFormula for a text that does not parse.
  ole::Variant Run(FormulaResolver& resolver, FormulaActions& actions) const;

 private:
  std::string text_;
  std::vector<CellRef> references_;
  // The parsed tree, shared by copies; null for the empty formula and for a
  // text that does not parse.
  std::shared_ptr<const FormulaNode> root_;
  bool parses_ = true;
  bool storedOnly_ = false;  // calls an action function, which is not evaluated for a value
};

// The formula of a text constant: the text between double quotes, each
// double quote inside it doubled, so any text (a translated menu item, a
// folder name) reads back as itself.
std::string QuoteText(std::string_view text);

}  // namespace tavlo

#include "Tavlo/Formula/Formula.h"

#include "Tavlo/Formula/FormulaEvaluator.h"
#include "Tavlo/Formula/FormulaParser.h"

namespace tavlo {

Formula Formula::Parse(std::string_view text) {
  ParsedFormula parsed = FormulaParser(text).Parse();
  Formula formula;
  formula.text_ = std::string(text);
  formula.references_ = std::move(parsed.references);
  formula.root_ = std::move(parsed.root);
  formula.storedOnly_ = parsed.storedOnly;
  return formula;
}

Formula Formula::Stored(std::string_view text) {
  try {
    return Parse(text);
  } catch (const ole::AutomationError& error) {
    if (error.Number() != kErrorBadFormula) throw;
  }
  Formula formula;
  formula.text_ = std::string(text);
  formula.parses_ = false;
  return formula;
}

ole::Variant Formula::Evaluate(FormulaResolver& resolver) const {
  if (!root_ || storedOnly_) return {};
  return FormulaEvaluator(resolver, references_).Result(*root_);
}

ole::Variant Formula::Run(FormulaResolver& resolver, FormulaActions& actions) const {
  if (!parses_) Parse(text_);  // raises the error that left the text stored only
  if (!root_) return {};
  return FormulaEvaluator(resolver, references_, &actions).Result(*root_);
}

std::string QuoteText(std::string_view text) {
  std::string formula = "\"";
  for (char c : text) {
    formula += c;
    if (c == '"') formula += '"';
  }
  formula += '"';
  return formula;
}

}  // namespace tavlo

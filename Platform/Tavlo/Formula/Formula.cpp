#include "Tavlo/Formula/Formula.h"

#include "Tavlo/Formula/FormulaEvaluator.h"
#include "Tavlo/Formula/FormulaParser.h"

namespace tavlo {
namespace {

// The host's actions as a running formula hands them on: a formula SETF
// writes must parse, so a text that is no formula raises where SETF asks for
// it and the host is never handed one.
class ParsingActions final : public FormulaActions {
 public:
  explicit ParsingActions(FormulaActions& host) : host_(host) {}
  void SetFormula(const CellRef& cell, std::string formula) override {
    Formula::Parse(formula);
    host_.SetFormula(cell, std::move(formula));
  }
  void OpenText() override { host_.OpenText(); }
  void RunCommand(std::int32_t command) override { host_.RunCommand(command); }

 private:
  FormulaActions& host_;
};

}  // namespace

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
  ParsingActions checked(actions);
  return FormulaEvaluator(resolver, references_, &checked).Result(*root_);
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

/*
 * Turns an action formula into a list of steps and replays that list later. The constructor parses
 * the formula, checks its references and evaluates it with a Collector, which appends a step for
 * each request and touches no cell. Apply then tells the kinds of step apart by which fields are
 * filled. Steps share ownership of their shapes, so these stay alive until the list is gone.
 */
#include "Tavlo/ShapeAction.h"

#include "Automation/AutomationError.h"
#include "Automation/Text.h"

#include "Tavlo/CellEvaluator.h"
#include "Tavlo/Common/TavloErrors.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloShape.h"

namespace tavlo {

// Takes down what the formula asks for while it is worked out.
class ShapeAction::Collector : public FormulaActions {
 public:
  Collector(const std::shared_ptr<TavloShape>& shape, std::vector<Step>& steps)
      : shape_(shape), steps_(steps) {}

  void SetFormula(const CellRef& ref, std::string formula) override {
    std::shared_ptr<TavloShape> target = SheetOf(ref);
    // The cell is located now, not in Apply, so that a failure surfaces before any step has run.
    steps_.push_back(Step{target, target->Locate(ref.cell), std::move(formula)});
  }

  void OpenText() override { steps_.push_back(Step{shape_, CellLocation{}, std::string()}); }

  void RunCommand(std::int32_t command) override {
    steps_.push_back(Step{shape_, CellLocation{}, std::string(), command});
  }

  // The shape a reference reads; raises when it names no sheet.
  std::shared_ptr<TavloShape> SheetOf(const CellRef& ref) const {
    std::shared_ptr<TavloShape> target = CellEvaluator::ResolveSheet(*shape_, ref.sheet);
    if (!target)
      ole::Raise(kErrorNoSuchCell, "TavloCell", "The sheet \"" + ref.sheet + "\" does not exist.");
    return target;
  }

 private:
  std::shared_ptr<TavloShape> shape_;
  std::vector<Step>& steps_;
};

ShapeAction::ShapeAction(const std::shared_ptr<TavloShape>& shape, const std::string& formula,
                         std::string_view what, std::string_view source) {
  try {
    const Formula parsed = Formula::Parse(formula);
    Collector collector(shape, steps_);
    // Every cell the formula names must be there, also in a branch it does not take now.
    for (const CellRef& ref : parsed.References()) {
      std::shared_ptr<TavloShape> sheet = collector.SheetOf(ref);
      // TheText is exempt from the cell look-up, but the sheet it is named on must still resolve.
      if (!ole::EqualsNoCase(ref.cell, "TheText")) sheet->Locate(ref.cell);
    }
    CellEvaluator::RunAction(*shape, parsed, collector);
  } catch (const ole::AutomationError& e) {
    steps_.clear();
    // The error number is kept, while source and description are replaced to say which action
    // failed. Exceptions of other types pass through unchanged.
    ole::Raise(e.Number(), source,
               "The action of " + std::string(what) + " of " + shape->Name() + " cannot run (" +
                   formula + "): " + e.Description());
  }
}

void ShapeAction::Apply() const {
  for (const Step& step : steps_) {
    // A write is recognised by its row and leaves command at 0; a step with neither row nor
    // command opens the text.
    if (step.cell.row)
      step.shape->SetFormula(step.cell, step.formula);
    else if (step.command != 0)
      RunHostCommand(*step.shape, step.command);
    else
      OpenTextForEditing(*step.shape);
  }
}

void ShapeAction::RunHostCommand(TavloShape& shape, std::int32_t command) {
  shape.Check("TavloApplication.DoCmd");
  // Without an application the request ends after the check, with nothing run or recorded. The
  // lambda refers to locals, so it has to be called before RunCommand returns.
  if (auto app = shape.Application())
    app->RunCommand(command, "Command " + std::to_string(command),
                    [&] { app->CallLog().Call("TavloApplication.DoCmd", std::to_string(command)); });
}

void ShapeAction::OpenTextForEditing(TavloShape& shape) {
  shape.Check("TavloShape.OpenTextWindow");
  if (auto app = shape.Application())
    app->CallLog().Call("TavloShape.OpenTextWindow", "\"" + shape.Name() + "\"");
}

}  // namespace tavlo

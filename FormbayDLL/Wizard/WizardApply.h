// WizardApply: the end of a conversion wizard run on the drawing: selected
// shapes replaced by their converted masters, the shapes of a project
// drawing brought in line with the masters whose datasheets changed, and the
// documents the wizard opened saved, closed, reopened or kept.
#pragma once

#include <memory>
#include "FormbayDLL/Common/DialogsPart.h"

namespace tavlo {
class TavloMaster;
class TavloPage;
class TavloShape;
}  // namespace tavlo

namespace formbay {

struct WizardState;

class WizardApply : public DialogsPart {
 public:
  // The wizard run it works on.
  explicit WizardApply(std::shared_ptr<WizardState> state);

  // The documents the wizard opened saved, closed, reopened or kept after
  // their end-action codes; cancelled: the run ended without a conversion.
  void CloseWizardDocuments(bool cancelled);
  // The selected shapes replaced by their converted masters.
  bool ReplaceSelectedShapes();
  // The shapes of a project drawing brought in line with the masters whose
  // datasheets changed.
  bool ApplyDatasheetsToDrawing();

 private:
  // Writes 0 into the shape's delete lock, so that a deletion by code goes.
  static void UnlockShapeForDelete(tavlo::TavloShape& shape);
  // Deletes the shape (outside the solution's scope) and drops the master
  // at its pin; a component's record goes first to the master's datasheet,
  // and the new shape takes over its GUID. Answers the new shape.
  static std::shared_ptr<tavlo::TavloShape> ReplaceShape(const DialogsPart& part, tavlo::TavloPage& page,
                                                         const std::shared_ptr<tavlo::TavloShape>& old,
                                                         const std::shared_ptr<tavlo::TavloMaster>& master);
  void ApplyDatasheetsToPage(tavlo::TavloPage& page);

  std::shared_ptr<WizardState> state_;
};

}  // namespace formbay

// WizardSources: the readers of the conversion wizard: the wizard shapes
// from a selection or from the masters of a stencil or drawing, the open
// stencils, the project's datasheets and the matching of custom properties
// to fields.
#pragma once

#include <memory>
#include "FormbayDLL/Common/DialogsPart.h"

namespace formbay {

struct WizardState;

class WizardSources : public DialogsPart {
 public:
  // The wizard run it works on.
  explicit WizardSources(std::shared_ptr<WizardState> state);

  // The shapes selected in the active window become the wizard shapes;
  // False (after message 8928) when none was read.
  bool ReadSelectedShapes();
  // The masters of SourceDocument become the wizard shapes; False when none
  // was (message 8929 or 8930).
  bool ReadSourceMasters();
  // Drops the wizard shapes whose master no top-level shape of the source
  // drawing uses. Ignores every failure.
  void RemoveUnusedMasters();
  // The names of the open stencils, for the stencil page (message 8919 and
  // an empty list on a failure).
  void GetStencils();
  // The project's datasheets become WizardDatasheets (message 8934 and an
  // empty list on a failure).
  void LoadDatasheetList();
  // Assigns each custom property of a typed shape the field of the same
  // name in its datasheet, if there is one. Raises what fails.
  void MatchPropertiesToFields();

 private:
  std::shared_ptr<WizardState> state_;
};

}  // namespace formbay

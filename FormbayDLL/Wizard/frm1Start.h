// frm1Start: the wizard's first page. The Shape Conversion Wizard lists what
// it can do (import CAD symbols, with MicroStation's only when the CAD
// converter reads them, and convert stencils and shapes); the Assign
// Datasheets Wizard warns that its assignments apply to one stencil or
// drawing. Next leads to the source page, or in the Assign Datasheets
// Wizard straight to the stencil or drawing page. Changes no wizard state.
#pragma once

#include "FormbayDLL/Wizard/WizardPage.h"

namespace formbay {

class frm1Start : public WizardPage {
 public:
  explicit frm1Start(std::shared_ptr<WizardState> state)
      : WizardPage("frm1Start", std::move(state), HelpButton::kHidden) {}

  void RefreshPage() override;
  // 2 in the Shape Conversion Wizard, 4 in the Assign Datasheets Wizard.
  std::int16_t FollowingPage() const;

 protected:
  void BuildPage() override;
  void NextClicked() override { Answer(FollowingPage()); }
};

}  // namespace formbay

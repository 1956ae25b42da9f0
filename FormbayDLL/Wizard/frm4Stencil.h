// frm4Stencil: the wizard's page that picks the stencil or project drawing
// whose masters are read. Its lists come with the page's own issue; until
// then the page is its frame and Next leads to the types page.
#pragma once

#include "FormbayDLL/Wizard/WizardPage.h"

namespace formbay {

class frm4Stencil : public WizardPage {
 public:
  explicit frm4Stencil(std::shared_ptr<WizardState> state)
      : WizardPage("frm4Stencil", std::move(state), HelpButton::kHidden) {}

 protected:
  void NextClicked() override { Answer(5); }
};

}  // namespace formbay

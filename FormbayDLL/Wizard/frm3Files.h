// frm3Files: the wizard's page of CAD files, their units and scale. Its
// controls come with the CAD import; until then the page is its frame,
// without a default button, and Next leads to the types page.
#pragma once

#include "FormbayDLL/Wizard/WizardPage.h"

namespace formbay {

class frm3Files : public WizardPage {
 public:
  explicit frm3Files(std::shared_ptr<WizardState> state)
      : WizardPage("frm3Files", std::move(state), HelpButton::kHidden) {}

 protected:
  void BuildPage() override;
  void NextClicked() override { Answer(5); }
};

}  // namespace formbay

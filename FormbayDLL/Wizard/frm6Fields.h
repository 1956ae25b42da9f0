// frm6Fields: the wizard's page that assigns custom properties to
// datasheet fields. Its grid comes with the page's own issue; until then
// the page is its frame and Next leads to the finish page.
#pragma once

#include "FormbayDLL/Wizard/WizardPage.h"

namespace formbay {

class frm6Fields : public WizardPage {
 public:
  explicit frm6Fields(std::shared_ptr<WizardState> state)
      : WizardPage("frm6Fields", std::move(state), HelpButton::kHidden) {}

 protected:
  void NextClicked() override { Answer(7); }
};

}  // namespace formbay

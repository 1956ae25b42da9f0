// frm5Datasheets: the wizard's page of shape types and datasheets. Its
// grid comes with the page's own issue; until then the page is its frame:
// Next leads to the properties page in the Shape Conversion Wizard and to
// the finish page in the Assign Datasheets Wizard, where Finish converts at
// once; More Info shows the wizard's help topic.
#pragma once

#include "FormbayDLL/Wizard/WizardPage.h"

namespace formbay {

class frm5Datasheets : public WizardPage {
 public:
  explicit frm5Datasheets(std::shared_ptr<WizardState> state)
      : WizardPage("frm5Datasheets", std::move(state), HelpButton::kShown) {}

  void RefreshPage() override;

 protected:
  void BuildPage() override;
  void NextClicked() override;
  void FinishClicked() override { Answer(kConvert); }
};

}  // namespace formbay

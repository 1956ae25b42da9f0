// frm7Finish: the wizard's last page, where the Shape Conversion Wizard
// asks for the stencil file of the converted masters. Its controls come
// with the page's own issue; until then the page is its frame, without a
// default button, and Next and Finish both convert.
#pragma once

#include "FormbayDLL/Wizard/WizardPage.h"

namespace formbay {

class frm7Finish : public WizardPage {
 public:
  explicit frm7Finish(std::shared_ptr<WizardState> state)
      : WizardPage("frm7Finish", std::move(state), HelpButton::kAbsent) {}

 protected:
  void BuildPage() override;
  void NextClicked() override { Answer(kConvert); }
  void FinishClicked() override { Answer(kConvert); }
  const char* FinishButton() const override { return "cmdFinish"; }
};

}  // namespace formbay

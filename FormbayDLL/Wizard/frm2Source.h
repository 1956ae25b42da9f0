// frm2Source: the Shape Conversion Wizard's choice of source: CAD symbols
// from files, the masters of a stencil, or the shapes selected on a page
// (offered only while the active window is a drawing window holding a
// selection). Each option has its picture; a click marks the source as
// changed, so the shapes are read again before the types page.
#pragma once

#include "FormbayDLL/Wizard/WizardPage.h"

namespace formbay {

class frm2Source : public WizardPage {
 public:
  explicit frm2Source(std::shared_ptr<WizardState> state)
      : WizardPage("frm2Source", std::move(state), HelpButton::kAbsent) {}

  void RefreshPage() override;
  // Whether the selected-shapes option can be chosen now: the host's active
  // window is a drawing window whose selection holds a shape.
  static bool SelectionOffered(const DialogsPart& part);
  // The option chosen (0 to 2).
  std::int16_t ChosenSource();

 protected:
  void BuildPage() override;
  void NextClicked() override;

 private:
  void ShowPicture(std::int16_t index);
};

}  // namespace formbay

// frm7Finish: the last page of both wizards. The Shape Conversion Wizard
// sums up what it will do and asks for the stencil file that receives the
// converted masters (for shapes selected on a page, saving is a choice);
// the Assign Datasheets Wizard only says that the datasheets will be
// assigned. Finish, and Next, which does the same here, check and complete
// the file name and hand the conversion to the controller.
#pragma once

#include <string>

#include "FormbayDLL/Wizard/WizardPage.h"

namespace formbay {

class frm7Finish : public WizardPage {
 public:
  explicit frm7Finish(std::shared_ptr<WizardState> state)
      : WizardPage("frm7Finish", std::move(state), HelpButton::kAbsent) {}

  // The layout of the mode and the source; the project folder read anew.
  void RefreshPage() override;

  // Sets SaveStencil and TargetStencilFile from the page and, when the
  // Shape Conversion Wizard saves, checks the name (a message when it is no
  // valid file name), gives it the stencil extension unless it has one of
  // the solution's document extensions, puts the project folder in front of
  // a bare name and, for a typed name of a file that exists, asks before
  // replacing it. False keeps the page.
  bool CheckStencilName();

  std::string ProjectFolder;  // the project folder, ending in "/"
  bool NameTyped = true;      // the name was typed, not chosen in the save dialog

 protected:
  void BuildPage() override;
  void NextClicked() override { FinishClicked(); }
  void FinishClicked() override;
  void BackClicked() override;
  const char* FinishButton() const override { return "cmdFinish"; }

 private:
  void SaveTicked();
  void Browse();
};

}  // namespace formbay

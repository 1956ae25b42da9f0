/*
 * Builds a small modal dialog and passes what the user picks to an IExistFormDriver. Layout and
 * HelpTopicID adjust the controls that Build made, and StartUp holds the driver for as long as the
 * modal show lasts. The click handlers reach the driver through driver_, which is null before and
 * after that time, so they test it before use.
 */
#include "FormbayDLL/Customization/dlgCustExistForm.h"

#include "CorvaDLL/mDialogGlobals.h"
#include "FormbayDLL/Common/DialogLayout.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/Customization/IExistFormDriver.h"
#include "FormbayDLL/FormbayStrings.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/Label.h"

namespace formbay {
namespace {

using namespace corva;

}  // namespace

void dlgCustExistForm::Build() {
  using namespace forms;
  FixedDialog(*this, "Customize Existing Form ", 3615, 1710);

  const auto category = Add<Label>("lblCategory");
  category->Caption("&Category: ");
  category->Alignment(1);
  category->AutoSize(true);
  category->Move(120, 167, 1000, 252);
  const auto categories = Add<ComboBox>("cmbCategory");
  categories->Style(vbComboDropdownList);
  categories->Move(1200, 120, 2292, 288);
  categories->Click.Connect([this] { cmbCategory_Click(); });
  const auto form = Add<Label>("lblForm");
  form->Caption("&Name: ");
  form->AutoSize(true);
  form->Move(120, 648, 1000, 252);
  const auto forms = Add<ComboBox>("cmbForm");
  forms->Style(vbComboDropdownList);
  forms->Move(1200, 600, 2292, 288);

  // The lambda reads helpTopic_ when it is called, so a topic set later through HelpTopicID still
  // takes effect.
  AddHelpButton(*this, *this, 120, 1236, [this] { return helpTopic_; });
  AddOkCancelButtons(
      *this, 1080, 1236, [this] { cmdOK_Click(); }, [this] { Hide(); });
}

void dlgCustExistForm::Form_Load() {
  corva::SetProperFont(*this);
  blankNameText_ = LoadResString(str::kFormNameBlank);
}

void dlgCustExistForm::HelpTopicID(std::int32_t topic) {
  helpTopic_ = topic;
  HelpContextID(topic);
}

// Without the category row the name box moves up into its place, from 600 to 120, its label from
// 648 to 167, and the buttons and the form's height shrink with them. The category controls are
// hidden, not removed, so the row can be shown again.
void dlgCustExistForm::Layout(bool categoryRow) {
  using namespace forms;
  Get<Label>("lblCategory").Visible(categoryRow);
  Get<ComboBox>("cmbCategory").Visible(categoryRow);
  Get<ComboBox>("cmbForm").Top(categoryRow ? 600 : 120);
  Get<Label>("lblForm").Top(categoryRow ? 648 : 167);
  for (const char* button : {"cmdHelp", "cmdOK", "cmdCancel"})
    Get<CommandButton>(button).Top(categoryRow ? 1220 : 760);
  Height(categoryRow ? 2000 : 1540);
}

void dlgCustExistForm::StartUp(IExistFormDriver* driver) {
  driver_ = driver;
  Show(forms::vbModal);
  driver_ = nullptr;
}

// Choices made while the dialog is filled come before StartUp and do nothing.
void dlgCustExistForm::cmbCategory_Click() {
  if (driver_) driver_->UpdateCategory();
}

void dlgCustExistForm::cmdOK_Click() {
  const std::string name = Get<forms::ComboBox>("cmbForm").Text();
  if (name.empty()) {
    (void)ShowMessage(blankNameText_, kMbOkOnly | kMbExclamation, Caption());
    return;
  }
  // The pointer is copied before Hide because StartUp clears driver_ once the modal show ends.
  IExistFormDriver* driver = driver_;
  Hide();
  if (!driver) return;
  // In the first case the driver is handed the name itself; in the other OpenForm is called
  // without it.
  if (driver->ChooseDSOnly())
    driver->SetDSName(name);
  else
    driver->OpenForm();
}

}  // namespace formbay

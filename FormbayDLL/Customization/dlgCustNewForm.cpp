/*
 * Builds a modal dialog for creating a form and leaves the judgement of its values to an
 * INewFormDriver. StartUp marks the run as cancelled before it shows the form, and cmdOK_Click
 * withdraws that mark when the driver accepts. Cancel needs no more than Hide, because the mark is
 * then still standing.
 */
#include "FormbayDLL/Customization/dlgCustNewForm.h"

#include "CorvaDLL/mDialogGlobals.h"
#include "FormbayDLL/Common/DialogLayout.h"
#include "FormbayDLL/Customization/INewFormDriver.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/Label.h"
#include "Forms/Intrinsic/TextBox.h"

namespace formbay {

void dlgCustNewForm::Build() {
  using namespace forms;
  FixedDialog(*this, "New Form ", 3480, 2160);

  const auto rowLabel = [this](const char* name, const char* caption, std::int32_t top) {
    const auto label = Add<Label>(name);
    label->Caption(caption);
    label->Alignment(1);
    label->Move(120, top, 900, 252);
  };
  const auto dropDown = [this](const char* name, std::int32_t top) {
    const auto list = Add<ComboBox>(name);
    list->Style(vbComboDropdownList);
    list->Move(1080, top, 2292, 288);
  };
  rowLabel("lblName", "&Name:", 120);
  Get<Label>("lblName").AutoSize(true);
  Add<TextBox>("txtName")->Move(1080, 120, 2292, 288);
  rowLabel("lblBasedOn", "&Based on: ", 600);
  dropDown("cmbBasedOn", 600);
  rowLabel("lblCategory", "&Category: ", 1080);
  dropDown("cmbCategory", 1080);

  AddHelpButton(*this, *this, 120, 1680, [this] { return helpTopic_; });
  AddOkCancelButtons(
      *this, 942, 1680, [this] { cmdOK_Click(); }, [this] { Hide(); });
}

void dlgCustNewForm::Form_Load() { corva::SetProperFont(*this); }

void dlgCustNewForm::HelpTopicID(std::int32_t topic) {
  helpTopic_ = topic;
  HelpContextID(topic);
}

// The category row keeps its place and is just shown or hidden, so the caller must pass a height
// and a buttonsTop that fit that choice.
void dlgCustNewForm::Layout(std::int32_t height, std::int32_t buttonsTop, bool categoryRow) {
  Height(height);
  for (const char* button : {"cmdHelp", "cmdOK", "cmdCancel"})
    Get<forms::CommandButton>(button).Top(buttonsTop);
  Get<forms::Label>("lblCategory").Visible(categoryRow);
  Get<forms::ComboBox>("cmbCategory").Visible(categoryRow);
}

// The driver must not be null: it is used at once, before the form is shown.
void dlgCustNewForm::StartUp(INewFormDriver* driver) {
  driver_ = driver;
  driver_->SetFormCancel(true);
  Show(forms::vbModal);
  driver_ = nullptr;
}

void dlgCustNewForm::cmdOK_Click() {
  // When AcceptName returns false the dialog stays open and the cancel mark stays set, so the user
  // can correct the entry and press OK again.
  if (driver_ && driver_->AcceptName()) {
    driver_->SetFormCancel(false);
    Hide();
  }
}

}  // namespace formbay

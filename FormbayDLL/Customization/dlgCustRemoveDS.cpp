/*
 * Builds a modal dialog for choosing documents to remove and routes its events to an
 * IRemoveFormDriver. A click in either combo box calls the driver's UpdateBassedOn and, once the
 * form is modal, moves the focus onward. OK passes two gates, a selection count and a
 * confirmation, before RemoveForm is called. StartUp sets driver_ for the length of the modal
 * show, and the handlers test it before use.
 */
#include "FormbayDLL/Customization/dlgCustRemoveDS.h"

#include "CorvaDLL/mDialogGlobals.h"
#include "FormbayDLL/Common/DialogLayout.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/Customization/IRemoveFormDriver.h"
#include "FormbayDLL/FormbayStrings.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/Label.h"
#include "Forms/Intrinsic/ListBox.h"

namespace formbay {
namespace {

using namespace corva;

constexpr std::int32_t kHelpTopic = 1041;

}  // namespace

void dlgCustRemoveDS::Build() {
  using namespace forms;
  FixedDialog(*this, "Remove Document", 4500, 4200);

  Add<Label>("Label3")->Caption("&Type: ");
  Get<Label>("Label3").Move(120, 180, 1092, 252);
  auto type = Add<ComboBox>("cmbType");
  type->Style(vbComboDropdownList);
  type->Move(1260, 120, 3012, 288);
  type->Click.Connect([this] { cmbType_Click(); });
  auto categoryLabel = Add<Label>("lblCategory");
  categoryLabel->Caption("&Category: ");
  categoryLabel->Move(120, 600, 1092, 252);
  auto category = Add<ComboBox>("cmbCategory");
  category->Style(vbComboDropdownList);
  category->Move(1260, 540, 3012, 288);
  category->Click.Connect([this] { cmbCategory_Click(); });
  Add<Label>("lblForms")->Caption("&Documents: ");
  Get<Label>("lblForms").Move(120, 1020, 1092, 252);
  auto forms = Add<ListBox>("lstForms");
  forms->MultiSelect(vbMultiSelectExtended);
  forms->Move(1260, 960, 3012, 2010);

  AddHelpButton(*this, *this, 120, 3240, [] { return kHelpTopic; });
  AddOkCancelButtons(
      *this, 1860, 3240, [this] { cmdOK_Click(); }, [this] { Hide(); });
}

void dlgCustRemoveDS::Form_Load() {
  corva::SetProperFont(*this);
  LoadTexts();
}

void dlgCustRemoveDS::LoadTexts() {
  caption_ = LoadResString(str::kRemoveDocumentTitle);
  noSelectionText_ = LoadResString(str::kNoSelectedDocuments);
  removedText_ = LoadResString(str::kDocumentsRemoved);
  deleteFilesText_ = LoadResString(str::kAlsoDeleteFiles);
}

void dlgCustRemoveDS::StartUp(IRemoveFormDriver* driver) {
  driver_ = driver;
  HelpContextID(kHelpTopic);
  Show(forms::vbModal);
  driver_ = nullptr;
}

void dlgCustRemoveDS::cmbType_Click() {
  if (driver_) driver_->UpdateBassedOn();
  auto& category = Get<forms::ComboBox>("cmbCategory");
  if (!IsModal()) return;  // being filled: nobody is at the dialog yet
  // The enabled state is read after UpdateBassedOn, so a change the driver makes there decides
  // where the focus goes. A disabled box cannot take the focus, so the list gets it instead.
  if (category.Enabled())
    category.SetFocus();
  else
    Get<forms::ListBox>("lstForms").SetFocus();
}

void dlgCustRemoveDS::cmbCategory_Click() {
  if (driver_) driver_->UpdateBassedOn();
  // The focus moves under the same condition as in cmbType_Click: not while the boxes are being
  // filled.
  if (IsModal()) Get<forms::ListBox>("lstForms").SetFocus();
}

void dlgCustRemoveDS::cmdOK_Click() {
  if (Get<forms::ListBox>("lstForms").SelCount() == 0) {
    (void)ShowMessage(noSelectionText_, kMbOkOnly | kMbExclamation, Caption());
    return;
  }
  const std::int32_t answer = ShowMessage(removedText_ + "\r\n\r\n" + deleteFilesText_,
                                                   kMbYesNoCancel | kMbQuestion, caption_);
  // The flag is set before the Cancel test, so Cancel also resets it to false. Yes gives true; No
  // gives false and still goes on to the removal.
  if (driver_) driver_->SetDeleteFile(answer == kIdYes);
  if (answer != kIdYes && answer != kIdNo) return;
  // Copied before Hide, because StartUp sets driver_ to null when its Show returns.
  IRemoveFormDriver* driver = driver_;
  Hide();
  if (driver) driver->RemoveForm();
}

}  // namespace formbay

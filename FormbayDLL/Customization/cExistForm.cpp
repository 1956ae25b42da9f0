/*
 * Lists the project's documents of one type in a modal dialog and opens the picked one for
 * changing. ShowForm fills the categories, lets UpdateForm set the caption, layout and name list,
 * and then starts the dialog with this object as its driver. The dialog's calls to UpdateCategory
 * and OpenForm read its controls through dialog_, which exists just while ShowForm runs.
 */
#include "FormbayDLL/Customization/cExistForm.h"

#include "Automation/AutomationError.h"
#include "Automation/ScopeGuard.h"
#include "CorvaDLL/KSEnums.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/Customization/dlgCustExistForm.h"
#include "FormbayDLL/FormbayStrings.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "LedgeryDLL/Project/cProject.h"
#include "Tavlo/Common/TavloErrors.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloWindow.h"

namespace formbay {
namespace {

using namespace corva;

constexpr std::int32_t kOpenForChange = 8;
constexpr std::int32_t kOpenDocked = 4;
constexpr std::int32_t kNoticeOpened = 3;
constexpr double kViewFit = -1;

std::int32_t HelpTopicOf(std::int32_t kind) {
  switch (kind) {
    case pidDocTypeList:
      return 10001;
    case pidDocTypeSheetFormat:
      return 10002;
    default:
      return 1039;
  }
}

}  // namespace

cExistForm::cExistForm(DialogsContextRef context)
    : DialogsPart(std::move(context)), title_(LoadResString(str::kCustomizeExistingTitle)) {}

cExistForm::~cExistForm() = default;

// Logs the failure and tells the user; it does not rethrow, so the caller decides whether to go
// on.
void cExistForm::ShowLoadError(const std::exception& e) const {
  LogItem(KSLogTypeError, DescriptionOf(e), "cExistForm");
  (void)ShowMessage(LoadResString(str::kFormLoadFailed) + "\r\n" + DescriptionOf(e),
                             kMbOkOnly | kMbExclamation);
}

void cExistForm::ShowForm() {
  dialog_ = forms::Form::New<dlgCustExistForm>(ContextRef());
  // Runs on each way out, the early return after a load error and an exception from StartUp
  // included, so dialog_ does not outlive the call.
  const ole::ScopeExit release([this] {
    dialog_->Unload();
    dialog_.reset();
  });
  try {
    auto& category = dialog_->Get<forms::ComboBox>("cmbCategory");
    category.Clear();
    for (const std::string& name : Project().GetCategoryList()) category.AddItem(name);
    dialog_->Get<forms::ComboBox>("cmbForm").Clear();
    // Must be set before UpdateForm, which picks the layout by it, and FillForms, which filters by
    // it.
    byCategory_ = documentType_ == pidDocTypeDatasheet;
    dialog_->HelpTopicID(HelpTopicOf(documentType_));
    UpdateForm();
  } catch (const std::exception& e) {
    ShowLoadError(e);
    return;
  }
  dialog_->StartUp(this);
}

void cExistForm::UpdateForm() {
  dialog_->Caption(title_);
  dialog_->Layout(byCategory_);
  if (byCategory_) {
    auto& category = dialog_->Get<forms::ComboBox>("cmbCategory");
    // Index -1 selects nothing, which is what an empty category list needs.
    category.ListIndex(category.ListCount() > 0 ? 0 : -1);
  }
  // Comes after the category is selected, because the names are filtered by the category box's
  // text.
  FillForms();
}

// Reports a failed refill here instead of letting the exception run into the dialog's event.
void cExistForm::UpdateCategory() {
  try {
    FillForms();
  } catch (const std::exception& e) {
    ShowLoadError(e);
  }
}

void cExistForm::FillForms() {
  auto& forms = dialog_->Get<forms::ComboBox>("cmbForm");
  // Read before the list is cleared: if this call throws, the old names stay in place.
  const std::vector<std::string> names = Project().GetDocListByType(documentType_);
  forms.Clear();
  const std::string category = dialog_->Get<forms::ComboBox>("cmbCategory").Text();
  // Entries added before a failing look-up stay; the failure goes to the caller.
  const ole::ScopeExit select([&] { forms.ListIndex(forms.ListCount() > 0 ? 0 : -1); });
  // For datasheets a name is kept when its category equals the selected text exactly; list forms
  // and sheet formats are all added.
  for (const std::string& name : names)
    if (!byCategory_ || Project().GetCategory(name) == category) forms.AddItem(name);
}

void cExistForm::OpenForm() {
  const std::string name = dialog_->Get<forms::ComboBox>("cmbForm").Text();
  try {
    const std::string full = Project().GetFullName(name, documentType_);
    tavlo::TavloApplication& host = AppTavlo();
    (void)host.Documents()->OpenWithFlags(full, kOpenForChange);
    // Sent after the open has succeeded; when the open throws, no notice goes out.
    NotifyDocumentChange(kNoticeOpened, full, kNoticeOpened, "");
    if (documentType_ == pidDocTypeDatasheet) {
      (void)host.Documents()->OpenWithFlags(LoadResString(str::kDatasheetStencil), kOpenDocked);
      host.CurrentWindow()->ViewScale = kViewFit;
    }
  } catch (const std::exception& e) {
    LogItem(KSLogTypeError, DescriptionOf(e), "cExistForm::OpenForm");
    // The cast gives null for exceptions that are not automation errors; those get the general
    // message with their description.
    const auto* error = dynamic_cast<const ole::AutomationError*>(&e);
    if (error && error->Number() == tavlo::kErrorFileNotFound)
      (void)ShowMessage(LoadResString(str::kFileMissing) + name, kMbOkOnly | kMbExclamation);
    else
      (void)ShowMessage(LoadResString(str::kFormOpenFailed) + "\r\n" + DescriptionOf(e),
                                 kMbOkOnly | kMbExclamation);
  }
}

}  // namespace formbay

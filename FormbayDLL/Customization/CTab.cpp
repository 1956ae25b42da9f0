#include "FormbayDLL/Customization/CTab.h"

#include "Automation/AutomationError.h"
#include "CorvaDLL/CLocNames.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/Customization/CTabOrder.h"
#include "FormbayDLL/Customization/dlgCustDSTabOrder.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"

namespace formbay {
namespace {

void ShowFailure(const DialogsPart& part, const std::exception& e) {
  (void)part.ShowMessage(DescriptionOf(e), corva::kMbOkOnly | corva::kMbExclamation,
                             part.Globals().LocNames()->SolutionName());
}

// The running Set Tab Order command; none once the library let its context go.
std::shared_ptr<CTab> RunningCommand(const DialogsContextRef& context) {
  const DialogsContextPtr held = context.lock();
  return held ? held->TabOrder : nullptr;
}

}  // namespace

CTab::~CTab() = default;

void CTab::LaunchTabOrder() {
  try {
    tabOrder_ = std::make_shared<CTabOrder>(ContextRef());
    const auto document = AppTavlo().CurrentDocument();
    if (!document)
      ole::Raise(ole::rt::kObjectNotSet, "CTab::LaunchTabOrder",
                 "Object variable or With block variable not set");
    // The builder's rule: the form document's name without ".kxt".
    datasheet_ = DatasheetNameOf(document->Name());
    Database().GetTabOrder(datasheet_, colTabLabels_, colTabFields_, colTabIndex_);
    Database().GetNonTabOrder(datasheet_, colDSLabels_, colDSFields_, colDSIndex_);
    // The tag field is never offered as a field without a tab stop.
    const std::string tagField = Globals().LocNames()->TagFieldName();
    for (std::int32_t k = 1; k <= colDSFields_->Count(); ++k) {
      if (colDSFields_->Item(k).ToString() != tagField) continue;
      for (ole::Collection* list : {colDSFields_.get(), colDSLabels_.get(), colDSIndex_.get()})
        list->Remove(ole::Variant(k));
      break;
    }
    tabOrder_->colDSFields(colDSFields_);
    tabOrder_->colTabFields(colTabFields_);
    tabOrder_->colDSLabels(colDSLabels_);
    tabOrder_->colTabLabels(colTabLabels_);
    tabOrder_->colDSIndex(colDSIndex_);
    tabOrder_->colTabIndex(colTabIndex_);
    // OK and Cancel call back the library's current command, which this one
    // is while its dialog is open.
    dlgCustDSTabOrder& dialog = *tabOrder_->Dialog();
    dialog.Accepted.Connect([context = ContextRef()] {
      if (const std::shared_ptr<CTab> command = RunningCommand(context)) command->SaveTabOrder();
    });
    dialog.Cancelled.Connect([context = ContextRef()] {
      if (const std::shared_ptr<CTab> command = RunningCommand(context)) command->CleanCancel();
    });
    tabOrder_->StartForm(Context().AppTavlo);
  } catch (const std::exception& e) {
    // A failing launch shows no dialog.
    tabOrder_.reset();
    ShowFailure(*this, e);
  }
}

void CTab::SaveTabOrder() {
  if (!tabOrder_) return;
  // Held to the end: dropping it unloads the dialog whose OK is running.
  const std::shared_ptr<CTabOrder> tabOrder = tabOrder_;
  try {
    tabOrder->ReadForm();
    colTabLabels_ = tabOrder->colTabLabels();
    colTabFields_ = tabOrder->colTabFields();
    colTabIndex_ = tabOrder->colTabIndex();
    Database().SetTabOrder(datasheet_, *colTabFields_);
  } catch (const std::exception& e) {
    ShowFailure(*this, e);
  }
  tabOrder_.reset();
}

void CTab::CleanCancel() { tabOrder_.reset(); }

}  // namespace formbay

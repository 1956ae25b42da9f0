#include "FormbayDLL/Conversion/WizardState.h"

#include <vector>

#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/mDialogGlobals.h"

namespace formbay {

WizardState::WizardState()
    : WizardShapes(std::make_shared<CCWShapes>()), WizardDatasheets(std::make_shared<CCWDatasheets>()) {}

void WizardState::StartRun(bool wizardMode) {
  WizardMode = wizardMode;
  WizardTitle = LoadResString(wizardMode ? 8803 : 8847);
  SourceChanged = true;
  WizardDocuments = ole::Dictionary(ole::kBinaryCompare);
  UserDocuments.clear();
  DrawingWindows.clear();
  Context().PendingCloseDocuments = std::vector<std::string>{};
  ConvertedStencil.reset();
  CopiedMasters.clear();
}

void WizardState::EndRun() { SourceFile.clear(); }

}  // namespace formbay

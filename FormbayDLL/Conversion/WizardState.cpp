/*
 * Sets up the state shared by the wizard at construction and resets part of it at the start and
 * end of each run.
 */
#include "FormbayDLL/Conversion/WizardState.h"

#include <vector>

#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/Conversion/WizardCloseList.h"
#include "FormbayDLL/FormbayStrings.h"

namespace formbay {

WizardState::WizardState(DialogsContextRef context) : DialogsPart(std::move(context)) {
  Model.WizardShapes = std::make_shared<CCWShapes>();
  Model.WizardDatasheets = std::make_shared<CCWDatasheets>();
}

// Files, Model and Finish are not touched here, so their values carry over from an earlier run;
// the shape and datasheet collections are made only in the constructor.
void WizardState::StartRun(bool wizardMode) {
  Start.WizardMode = wizardMode;
  Start.WizardTitle =
      LoadResString(wizardMode ? str::kConversionWizardTitle : str::kAssignDatasheetsWizardTitle);
  Source.SourceChanged = true;
  Stencil.WizardDocuments = ole::Dictionary(ole::kBinaryCompare);
  Stencil.UserDocuments.clear();
  Stencil.DrawingWindows.clear();
  Context().WizardClose->StartRun();
  Conversion.ConvertedStencil.reset();
  // Forgets the masters without deleting them from the earlier stencil.
  Conversion.CopiedMasters.clear();
}

void WizardState::EndRun() { Files.SourceFile.clear(); }

}  // namespace formbay

#include "FormbayDLL/Wizard/frm5Datasheets.h"

#include "CorvaDLL/CProcessGlobals.h"
#include "FormbayDLL/Conversion/WizardState.h"
#include "FormbayDLL/DialogsContext.h"
#include "Forms/Intrinsic/CommandButton.h"

namespace formbay {

using forms::CommandButton;

void frm5Datasheets::BuildPage() {
  Get<CommandButton>("cmdHelp").Click.Connect([this] {
    Globals().ShowHelpTopic(static_cast<std::int32_t>(hWnd()), State().WizardMode ? 10020 : 10030);
  });
}

void frm5Datasheets::RefreshPage() {
  WizardPage::RefreshPage();
  const bool conversion = State().WizardMode;
  Get<CommandButton>("cmdFinsh").Enabled(!conversion);
  Get<CommandButton>("cmdNext").Default(!conversion);
}

void frm5Datasheets::NextClicked() { Answer(State().WizardMode ? 6 : 7); }

}  // namespace formbay

/*
 * Shows two project settings as check boxes and writes them back only after OK. LaunchDialog
 * drives a run: it assumes cancellation, loads the project's values, shows the form modally and
 * saves if the OK handler cleared cancelled_. The buttons hide the form rather than unload it, so
 * the boxes can still be read afterwards.
 */
#include "FormbayDLL/Commands/dlgProjSettings.h"

#include "CorvaDLL/CLocNames.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "FormbayDLL/Common/DialogLayout.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/FormbayStrings.h"
#include "Forms/Intrinsic/CheckBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "LedgeryDLL/Project/cProject.h"

namespace formbay {
namespace {

using forms::CheckBox;
using forms::CommandButton;

constexpr std::int32_t kHelpTopic = 1037;

}  // namespace

void dlgProjSettings::Build() {
  using namespace forms;
  FixedDialog(*this, "Tag Settings", 3615, 1695);

  auto tags = Add<CheckBox>("chkTags");
  tags->Caption("&Automatically generate intelligent tags");
  tags->Move(240, 240, 3132, 255);
  tags->Click.Connect([this] {
    // Reusing numbers depends on automatic tags, so the second box follows the first.
    Get<CheckBox>("chkReuse").Enabled(Get<CheckBox>("chkTags").Value() == vbChecked);
  });
  auto reuse = Add<CheckBox>("chkReuse");
  reuse->Caption("&Reuse deleted tag numbers");
  reuse->Move(480, 600, 2652, 255);
  reuse->Click.Connect([this] {
    // The caution appears at the first click by the user in each run; loading_ keeps it quiet
    // while LoadSettings sets the boxes.
    if (loading_ || cautionShown_) return;
    ShowMessage(LoadResString(str::kTagSettingCaution), corva::kMbExclamation,
                Globals().LocNames()->SolutionName());
    cautionShown_ = true;
  });
  AddHelpButton(*this, *this, 120, 1200, [] { return kHelpTopic; });
  auto ok = AddButton(*this, "cmdOK", "OK", 1080, 1200);
  ok->Default(true);
  ok->Click.Connect([this] {
    cancelled_ = false;
    Hide();
  });
  auto cancel = AddButton(*this, "cmdCancel", "Cancel", 2340, 1200, 1155, 372);
  cancel->Cancel(true);
  cancel->Click.Connect([this] {
    cancelled_ = true;
    Hide();
  });
}

void dlgProjSettings::Form_Load() { corva::SetProperFont(*this); }

void dlgProjSettings::Form_Activate() {
}

void dlgProjSettings::Form_QueryUnload(bool&, std::int16_t unloadMode) {
  // Closing from the title bar counts as Cancel, even if an earlier run ended with OK.
  if (unloadMode == forms::vbFormControlMenu) cancelled_ = true;
}

void dlgProjSettings::LaunchDialog() {
  cancelled_ = true;
  LoadSettings();
  Show(forms::vbModal);
  if (!cancelled_) SaveSettings();
}

void dlgProjSettings::LoadSettings() {
  ledgery::cProject& project = Project();
  // Held from load to save because WriteProjectSettings takes all three settings together.
  changeDisplayUnits_ = project.ChangeDisplayUnits();
  loading_ = true;
  Get<CheckBox>("chkTags").Value(project.IntelligentTagsOn() ? forms::vbChecked : forms::vbUnchecked);
  Get<CheckBox>("chkReuse").Value(project.ReuseTags() ? forms::vbChecked : forms::vbUnchecked);
  // Set directly, so the state is right even if assigning chkTags raised no Click.
  Get<CheckBox>("chkReuse").Enabled(project.IntelligentTagsOn());
  loading_ = false;
  HelpContextID(kHelpTopic);
  cautionShown_ = false;
}

void dlgProjSettings::SaveSettings() {
  // The reuse box is stored as it stands, even while disabled.
  Project().WriteProjectSettings(Get<CheckBox>("chkTags").Value() != forms::vbUnchecked,
                                 Get<CheckBox>("chkReuse").Value() != forms::vbUnchecked,
                                 changeDisplayUnits_);
}

}  // namespace formbay

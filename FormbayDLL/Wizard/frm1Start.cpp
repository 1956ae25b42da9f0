/*
 * Holds two faces of one page and shows the one that WizardMode asks for. BuildPage creates the
 * labels of both once, leaving empty the captions that depend on the run; RefreshPage fills those
 * of the current face and switches visibility at each display.
 */
#include "FormbayDLL/Wizard/frm1Start.h"

#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/Conversion/WizardState.h"
#include "FormbayDLL/FormbayStrings.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/Label.h"

namespace formbay {

using forms::Label;

void frm1Start::BuildPage() {
  // This is the first page, so there is nothing for Back to return to.
  Get<forms::CommandButton>("cmdBack").Enabled(false);
  const auto label = [this](std::string name, std::string_view caption, std::int32_t left,
                            std::int32_t top, std::int32_t width, std::int32_t height) {
    auto l = Add<Label>(std::move(name));
    l->Caption(caption);
    l->WordWrap(true);
    l->Move(left, top, width, height);
  };
  label("lblBenefits", "Use this wizard to:", 120, 360, 5652, 252);
  label("lblBullet1", "-", 120, 720, 252, 252);
  label("lblBenefit1", "", 480, 720, 5652, 492);
  label("lblBullet2", "-", 120, 1320, 252, 252);
  label("lblBenefit2", "", 480, 1320, 5652, 492);
  // The caution runs from 480 to 1452 and so covers the rows at 720 and 1320; the two sets of
  // labels must never be visible together.
  label("lblCaution", "", 120, 480, 6012, 972);
}

void frm1Start::RefreshPage() {
  WizardPage::RefreshPage();
  const bool conversion = State().Start.WizardMode;
  if (conversion) {
    Get<Label>("lblBenefit1")
        .Caption(LoadResString(State().Start.DgnSupported ? str::kImportCadSymbolsWithDgn
                                                          : str::kImportCadSymbols));
    Get<Label>("lblBenefit2").Caption(LoadResString(str::kConvertStencilsBenefit));
  } else {
    Get<Label>("lblCaution").Caption(LoadResString(str::kAssignmentsApplyToShapes));
  }
  for (const char* name : {"lblBenefits", "lblBullet1", "lblBenefit1", "lblBullet2", "lblBenefit2"})
    Get<Label>(name).Visible(conversion);
  Get<Label>("lblCaution").Visible(!conversion);
}

std::int16_t frm1Start::FollowingPage() const { return State().Start.WizardMode ? 2 : 4; }

}  // namespace formbay

/*
 * Builds the frame the wizard's pages share and runs one modal display of it. DisplayForm loads
 * the form, places and refreshes it, then shows it; a button handler leaves its answer in NextPage
 * and hides the form, which lets the modal Show return. Build makes the shared buttons before it
 * calls BuildPage, so a page can fetch and change them there.
 */
#include "FormbayDLL/Wizard/WizardPage.h"

#include <cmath>

#include "CorvaDLL/mDialogGlobals.h"
#include "FormbayDLL/Conversion/WizardState.h"
#include "FormbayDLL/Common/DialogLayout.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/Line.h"

namespace formbay {
namespace {

constexpr std::int32_t kButtonTop = 3600;

}  // namespace

// The bases are initialised before the members, so the pointer is still set when ContextRef is
// read; state_ takes it over only afterwards.
WizardPage::WizardPage(std::string name, std::shared_ptr<WizardState> state, HelpButton help)
    : Form(std::move(name)),
      DialogsPart(state->ContextRef()),
      state_(std::move(state)),
      help_(help) {}

void WizardPage::Build() {
  // The design caption; each display puts the wizard's title in its place.
  FixedDialog(*this, "Shape Conversion Wizard ", kPageWidth, kPageHeight);
  // The controller places every page itself.
  StartUpPosition(forms::vbStartUpManual);

  const auto rule = [this](std::string name, std::int32_t y, forms::Color colour) {
    auto line = Add<forms::Line>(std::move(name));
    line->Points(120, y, 6270, y);
    line->BorderColor(colour);
  };
  rule("linEtchDark", 3448, forms::kColorGrey);
  rule("linEtchLight", 3460, forms::kColorWhite);

  if (help_ != HelpButton::kAbsent)
    AddButton(*this, "cmdHelp", "&More Info", 120, kButtonTop)->Visible(help_ == HelpButton::kShown);
  auto cancel = AddButton(*this, "cmdCancel", "Cancel", 1410, kButtonTop);
  cancel->Cancel(true);
  cancel->Click.Connect([this] { Answer(kCancel); });
  AddButton(*this, "cmdBack", "< &Back", 2685, kButtonTop)->Click.Connect([this] { BackClicked(); });
  auto next = AddButton(*this, "cmdNext", "&Next >", 3840, kButtonTop);
  next->Default(true);
  next->Click.Connect([this] { NextClicked(); });
  auto finish = AddButton(*this, FinishButton(), "&Finish", 5115, kButtonTop);
  finish->Enabled(false);
  finish->Click.Connect([this] { FinishClicked(); });

  BuildPage();
}

void WizardPage::Form_Load() { corva::SetProperFont(*this); }

void WizardPage::RefreshPage() { Caption(State().Start.WizardTitle); }

void WizardPage::BackClicked() {
  NextPage = kBack;
  Get<forms::CommandButton>("cmdNext").SetFocus();
  Hide();
}

void WizardPage::Answer(std::int16_t next) {
  NextPage = next;
  Hide();
}

void WizardPage::DisplayForm(float& bottom, float& right, std::int16_t& next) {
  Load();  // the page's size is its design size from here on
  // With a page 6390 wide and 4110 high, the corner right 10000, bottom 8000 gives left 3610 and
  // top 3890.
  Move(static_cast<std::int32_t>(std::lround(right)) - Width(),
       static_cast<std::int32_t>(std::lround(bottom)) - Height());
  // The page object outlives its display, so the previous answer is cleared first; otherwise the
  // close box would repeat it.
  NextPage = kCancel;
  RefreshPage();
  Show(forms::vbModal);
  if (Top() > 0) {
    bottom = static_cast<float>(Top() + Height());
    right = static_cast<float>(Left() + Width());
  }
  next = NextPage;
}

}  // namespace formbay

/*
 * Ties three option buttons to three pictures and to the source kind and next page that each
 * stands for. One index, 0 to 2, runs through it all: a click shows the picture of that index, and
 * Next looks the same index up in kOptions to set SourceKind and answer the page.
 */
#include "FormbayDLL/Wizard/frm2Source.h"

#include "FormbayDLL/Conversion/WizardState.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Wizard/SourcePictures.h"
#include "Forms/Intrinsic/Label.h"
#include "Forms/Intrinsic/OptionButton.h"
#include "Forms/Intrinsic/PictureBox.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloSelection.h"
#include "Tavlo/TavloWindow.h"

namespace formbay {
namespace {

using forms::OptionButton;
using forms::PictureBox;

constexpr forms::Color kPictureBack = 0xFFC0C0;

struct SourceOption {
  const char* caption;
  std::int32_t top;
  std::int32_t sourceKind;
  std::int16_t nextPage;
};
// The row number is the index of the option and of its picture, so rows cannot be reordered alone.
// Row 1 sets kCWSourceStencil and leads to page 4.
constexpr SourceOption kOptions[] = {
    {"&CAD symbols from one or more files", 840, kCWSourceCad, 3},
    {"Shapes in a &Tavlo stencil", 1320, kCWSourceStencil, 4},
    {"Shapes currently &selected on a page", 1800, kCWSourceSelection, 5},
};

}  // namespace

void frm2Source::BuildPage() {
  auto question = Add<forms::Label>("Label1");
  question->Caption("What shapes or symbols do you want to convert to Kesmar shapes?");
  question->WordWrap(true);
  question->Move(2280, 240, 3855, 615);
  for (std::int16_t i = 0; i < 3; ++i) {
    auto picture = Add<PictureBox>("Picture1", i);
    // The three pictures lie on the same spot; ShowPicture keeps one of them visible.
    picture->Move(120, 120, 1965, 3165);
    picture->BackColor(kPictureBack);
    picture->Picture(SourcePicture(i));
    auto option = Add<OptionButton>("optSource", i);
    option->Caption(kOptions[i].caption);
    option->Move(2280, kOptions[i].top, 3855, 372);
    option->Click.Connect([this, i] {
      State().Source.SourceChanged = true;
      ShowPicture(i);
    });
  }
  Get<OptionButton>("optSource", 0).Value(true);
}

bool frm2Source::SelectionOffered(const DialogsPart& part) {
  const auto window = part.AppTavlo().CurrentWindow();
  // The order counts: the window may be null, and its selection is asked for only once it is known
  // to be a drawing window.
  return window && window->SubType() == tavlo::TavloWindow::kSubTypeDrawing &&
         window->Selection()->Count() > 0;
}

std::int16_t frm2Source::ChosenSource() {
  for (std::int16_t i = 0; i < 3; ++i)
    if (Get<OptionButton>("optSource", i).Value()) return i;
  // With no option set the first one counts, so the result can always index kOptions.
  return 0;
}

void frm2Source::RefreshPage() {
  WizardPage::RefreshPage();
  // The option keeps its value while it cannot be chosen.
  auto& selected = Get<OptionButton>("optSource", 2);
  // Disabled before the check, so the option stays off if the check raises an error.
  selected.Enabled(false);
  if (SelectionOffered(*this)) selected.Enabled(true);
  ShowPicture(ChosenSource());
}

void frm2Source::NextClicked() {
  const SourceOption& chosen = kOptions[ChosenSource()];
  State().Source.SourceKind = chosen.sourceKind;
  Answer(chosen.nextPage);
}

void frm2Source::ShowPicture(std::int16_t index) {
  for (std::int16_t i = 0; i < 3; ++i) Get<PictureBox>("Picture1", i).Visible(i == index);
}

}  // namespace formbay

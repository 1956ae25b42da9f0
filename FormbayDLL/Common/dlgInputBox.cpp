/*
 * Lays out the form's controls in Build and runs one question in InputBox, which fills them, shows
 * the form modally and reads the answer. The button handlers and InputBox communicate through
 * cancelled_ alone. Controls are found again by name, so the names in Build and InputBox must
 * match.
 */
#include "FormbayDLL/Common/dlgInputBox.h"

#include "CorvaDLL/mDialogGlobals.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/Label.h"
#include "Forms/Intrinsic/TextBox.h"

namespace formbay {

void dlgInputBox::Build() {
  using namespace forms;
  Caption("Input Box");
  BorderStyle(vbFixedDialog);
  MinButton(false);
  MaxButton(false);
  ShowInTaskbar(false);
  StartUpPosition(vbStartUpScreen);
  Move(Left(), Top(), 4920, 1440);

  Add<Label>("lblPrompt")->Move(120, 120, 4692, 252);
  Add<TextBox>("txtInput")->Move(120, 360, 4692, 288);
  auto ok = Add<CommandButton>("cmdOK");
  ok->Caption("OK");
  ok->Move(2400, 960, 1155, 375);
  ok->Default(true);
  ok->Click.Connect([this] {
    cancelled_ = false;
    // Hiding ends the modal Show but keeps the form loaded, so the text box can still be read.
    Hide();
  });
  auto cancel = Add<CommandButton>("cmdCancel");
  cancel->Caption("Cancel");
  cancel->Move(3660, 960, 1155, 375);
  cancel->Cancel(true);
  cancel->Click.Connect([this] {
    cancelled_ = true;
    Hide();
  });
}

void dlgInputBox::Form_Load() { corva::SetProperFont(*this); }

std::string dlgInputBox::InputBox(const std::string& prompt, const std::string& title,
                                  const std::string& defaultText) {
  Get<forms::Label>("lblPrompt").Caption(prompt);
  Caption(title);
  Get<forms::TextBox>("txtInput").Text(defaultText);
  // Set before showing, so closing the form without a button counts as cancelling, as does a
  // leftover value from an earlier OK.
  cancelled_ = true;
  Show(forms::vbModal);
  if (cancelled_ || !IsLoaded()) return {};
  return Get<forms::TextBox>("txtInput").Text();
}

}  // namespace formbay

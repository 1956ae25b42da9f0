/*
 * Gives dialogs a common frame and common Help, OK and Cancel buttons. The callers supply
 * positions and handlers, while sizes and control names are fixed here, so each helper suits one
 * call per form.
 */
#include "FormbayDLL/Customization/DialogButtons.h"

#include "CorvaDLL/CProcessGlobals.h"
#include "FormbayDLL/DialogsContext.h"
#include "Forms/Form.h"
#include "Forms/Intrinsic/CommandButton.h"

namespace formbay {
namespace {

constexpr std::int32_t kHelpBitmap = 101;
constexpr std::int32_t kHelpButtonSize = 375;
constexpr std::int32_t kButtonWidth = 1155;
constexpr std::int32_t kButtonHeight = 375;
constexpr std::int32_t kButtonGap = 105;

}  // namespace

void SetDialogFrame(forms::Form& form, const std::string& caption, std::int32_t width,
                    std::int32_t height) {
  form.Caption(caption);
  form.BorderStyle(forms::vbFixedDialog);
  form.MinButton(false);
  form.MaxButton(false);
  form.ShowInTaskbar(false);
  form.StartUpPosition(forms::vbStartUpOwner);
  // Passes the current position back in, so only the size changes.
  form.Move(form.Left(), form.Top(), width, height);
}

std::shared_ptr<forms::CommandButton> AddHelpButton(forms::Form& form, std::int32_t left,
                                                    std::int32_t top,
                                                    std::function<std::int32_t()> topic) {
  auto help = form.Add<forms::CommandButton>("cmdHelp");
  help->Style(1);
  help->Move(left, top, kHelpButtonSize, kHelpButtonSize);
  forms::Picture picture;
  picture.resourceId = kHelpBitmap;
  help->Picture(picture);
  // The topic is asked for at each click, so it can follow the dialog's state. The handler keeps a
  // reference to the form, which must outlive the button, and an empty topic function would throw
  // when clicked.
  help->Click.Connect([&form, topic = std::move(topic)] {
    Globals().ShowHelpTopic(static_cast<std::int32_t>(form.hWnd()), topic());
  });
  return help;
}

void AddOkCancelButtons(forms::Form& form, std::int32_t left, std::int32_t top,
                        std::function<void()> onOK, std::function<void()> onCancel) {
  auto ok = form.Add<forms::CommandButton>("cmdOK");
  ok->Caption("OK");
  ok->Default(true);
  ok->Move(left, top, kButtonWidth, kButtonHeight);
  ok->Click.Connect(std::move(onOK));
  auto cancel = form.Add<forms::CommandButton>("cmdCancel");
  cancel->Caption("Cancel");
  cancel->Cancel(true);
  // Cancel starts 1155 + 105 = 1260 right of OK: with left at 1000 it stands at 2260 and the pair
  // ends at 3415.
  cancel->Move(left + kButtonWidth + kButtonGap, top, kButtonWidth, kButtonHeight);
  cancel->Click.Connect(std::move(onCancel));
}

}  // namespace formbay

/*
 * Turns message box and input box calls into request objects and has the desktop's driver answer
 * them. MsgBox and MessageBoxOwned differ only in the fields they fill; both pass through Ask,
 * which checks the style before the driver sees it and the answer before the caller does. InputBox
 * goes to the driver directly.
 */
#include "Forms/MessageBox.h"

#include "Forms/Common/ToolkitErrors.h"
#include "Forms/Core/Desktop.h"

namespace forms {

namespace {
std::int32_t Ask(MessageBoxRequest request) {
  // The low four bits pick the buttons and the next four the icon: 36 splits into vbYesNo (4) and
  // vbQuestion (32). Higher flags are not checked.
  const std::int32_t icon = request.style & 0xF0;
  if ((request.style & 0xF) > vbRetryCancel ||
      (icon != 0 && icon != vbCritical && icon != vbQuestion && icon != vbExclamation &&
       icon != vbInformation))
    ole::Raise(
        ole::rt::kInvalidCall, "forms::MsgBox",
        "Invalid procedure call or argument: message box style " + std::to_string(request.style));
  const std::int32_t answer = Desktop::Instance().Driver().AnswerMessageBox(request);
  // A driver's answer must match a button on the box, so callers need not handle results they did
  // not offer.
  if (!request.Offers(answer))
    ole::Raise(
        err::kRefused, "forms::MsgBox",
        "The answer " + std::to_string(answer) + " is not a button of the " + request.Describe());
  return answer;
}
}  // namespace

std::int32_t MsgBox(std::string_view prompt, std::int32_t buttons, std::string_view title,
                    std::string_view helpFile, std::int32_t context) {
  MessageBoxRequest request;
  request.prompt = std::string(prompt);
  request.style = buttons;
  request.title = std::string(title);
  request.helpFile = std::string(helpFile);
  request.context = context;
  return Ask(std::move(request));
}

std::int32_t MessageBoxOwned(Hwnd owner, std::string_view text, std::string_view caption,
                             std::uint32_t type) {
  MessageBoxRequest request;
  request.prompt = std::string(text);
  request.style = static_cast<std::int32_t>(type);
  request.title = std::string(caption);
  request.owner = owner;
  return Ask(std::move(request));
}

std::string InputBox(std::string_view prompt, std::string_view title,
                     std::string_view defaultText) {
  InputBoxRequest request{std::string(prompt), std::string(title), std::string(defaultText)};
  // A cancelled box yields an empty string, which callers cannot tell from a confirmed empty
  // entry.
  return Desktop::Instance().Driver().AnswerInputBox(request).value_or(std::string());
}

}  // namespace forms

// The driver in place when nobody installed one: every modal moment fails
// at once with an automation error that names the form or quotes the
// message, so an unattended run stops with a reason instead of waiting.
#pragma once

#include "Forms/Core/ModalDriver.h"

namespace forms {

class UnansweredDriver : public ModalDriver {
 public:
  void RunModal(Form& form) override;
  std::int32_t AnswerMessageBox(const MessageBoxRequest& request) override;
  std::optional<std::string> AnswerInputBox(const InputBoxRequest& request) override;
  FileDialogAnswer AnswerFileDialog(const FileDialogRequest& request) override;
  std::int32_t AnswerPopupMenu(const PopupMenuRequest& request) override;
};

// Raises err::kUnanswered "Nobody answered the <what>".
[[noreturn]] void RaiseUnanswered(const std::string& what);

}  // namespace forms

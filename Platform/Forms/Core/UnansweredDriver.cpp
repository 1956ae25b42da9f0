/*
 * Fails every modal moment through RaiseUnanswered, which the scripted driver also uses for
 * moments its script does not match, so both report the same error.
 */
#include "Forms/Core/UnansweredDriver.h"

#include "Forms/Common/ToolkitErrors.h"
#include "Forms/Core/Form.h"

namespace forms {

void RaiseUnanswered(const std::string& what) {
  ole::Raise(err::kUnanswered, "forms::ModalDriver", "Nobody answered the " + what);
}

void UnansweredDriver::RunModal(Form& form) { RaiseUnanswered(form.DescribeTitle()); }

std::int32_t UnansweredDriver::AnswerMessageBox(const MessageBoxRequest& request) {
  // No return value is needed because RaiseUnanswered is [[noreturn]]; it has to leave by raising.
  RaiseUnanswered(request.Describe());
}

std::optional<std::string> UnansweredDriver::AnswerInputBox(const InputBoxRequest& request) {
  RaiseUnanswered(request.Describe());
}

FileDialogAnswer UnansweredDriver::AnswerFileDialog(const FileDialogRequest& request) {
  RaiseUnanswered(request.Describe());
}

std::int32_t UnansweredDriver::AnswerPopupMenu(const PopupMenuRequest& request) {
  RaiseUnanswered(request.Describe());
}

}  // namespace forms

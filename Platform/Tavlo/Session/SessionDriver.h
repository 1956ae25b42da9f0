// SessionDriver: answers the modal moments of a scripted session with the
// handlers its script registered before the action that opens them: a modal
// form by its name, a message box or an input box by a piece of its text, a
// file dialog by its title, a popup menu by a piece of its owner's name. What has no handler is not waited for: the
// moment fails with an error that names it, and the session fails with that
// error after the statement that caused it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Forms/Core/ModalDriver.h"

namespace session {

class SessionDriver : public forms::ModalDriver {
 public:
  using FormHandler = std::function<void(forms::Form&)>;
  using MessageHandler = std::function<std::int32_t(const forms::MessageBoxRequest&)>;
  using InputHandler = std::function<std::optional<std::string>(const forms::InputBoxRequest&)>;
  using FileHandler = std::function<forms::FileDialogAnswer(const forms::FileDialogRequest&)>;
  // The caption of the item chosen ("&" access keys may be left out), nothing to dismiss the menu.
  using PopupHandler = std::function<std::optional<std::string>(const forms::PopupMenuRequest&)>;

  // Handlers stay until removed or replaced by one for the same name or
  // text; the newest one that matches answers.
  void OnForm(std::string formName, FormHandler handler);
  void OnMessage(std::string textPart, MessageHandler handler);
  void OnInput(std::string textPart, InputHandler handler);
  void OnFileDialog(std::string titlePart, FileHandler handler);
  void OnPopupMenu(std::string ownerPart, PopupHandler handler);
  void Clear();

  void RunModal(forms::Form& form) override;
  std::int32_t AnswerMessageBox(const forms::MessageBoxRequest& request) override;
  std::optional<std::string> AnswerInputBox(const forms::InputBoxRequest& request) override;
  forms::FileDialogAnswer AnswerFileDialog(const forms::FileDialogRequest& request) override;
  std::int32_t AnswerPopupMenu(const forms::PopupMenuRequest& request) override;

  // Every message box the session saw, answered or not (for transcripts).
  const std::vector<forms::MessageBoxRequest>& Messages() const { return messages_; }

  // The first modal moment that went unanswered (or whose handler failed)
  // since the last call, taken out.
  std::optional<std::string> TakeFailure();

 private:
  [[noreturn]] void Fail(const std::string& what);
  template <class H>
  struct Entry {
    std::string key;
    H handler;
  };
  std::vector<Entry<FormHandler>> forms_;
  std::vector<Entry<MessageHandler>> messageHandlers_;
  std::vector<Entry<InputHandler>> inputs_;
  std::vector<Entry<FileHandler>> files_;
  std::vector<Entry<PopupHandler>> popups_;
  std::vector<forms::MessageBoxRequest> messages_;
  std::optional<std::string> failure_;
};

}  // namespace session

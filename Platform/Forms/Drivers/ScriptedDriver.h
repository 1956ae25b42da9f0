// A driver that answers modal moments from a script of expectations, as a
// test or a scripted session writes it before the action that opens them:
//
//   auto driver = std::make_shared<ScriptedDriver>();
//   driver->OnForm("dlgInputBox", [](Form& f) {
//     f.Get<TextBox>("txtInput").UserReplace("Pump");
//     f.Get<CommandButton>("cmdOK").UserClick();
//   });
//   driver->OnMessage("Do you want to save", vbYes);
//   DriverScope scope(driver);
//
// Each expectation answers one moment, unless made Always(). A moment takes
// the first unused expectation that matches it: forms by name (letter case
// ignored), message and input boxes by a part of their text, file dialogs
// by a part of their title, popup menus by owner. A moment nothing matches
// fails like the unanswered driver, unless the driver is relaxed: then a
// message box gets its default button, an input box Cancel, a form its close
// box, a file dialog Cancel and a popup menu nothing, and the transcript
// says so. Every moment goes into the transcript with its answer.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Forms/Core/ModalDriver.h"

namespace forms {

class ScriptedDriver : public ModalDriver {
 public:
  using FormHandler = std::function<void(Form&)>;
  using MessageHandler = std::function<std::int32_t(const MessageBoxRequest&)>;
  using InputHandler = std::function<std::optional<std::string>(const InputBoxRequest&)>;
  using FileHandler = std::function<FileDialogAnswer(const FileDialogRequest&)>;
  using PopupHandler = std::function<std::int32_t(const PopupMenuRequest&)>;

  enum class Kind { Form, MessageBox, InputBox, FileDialog, PopupMenu };

  class Expectation {
   public:
    // Answers every matching moment instead of the first one only.
    Expectation& Always() {
      always_ = true;
      return *this;
    }
    int Uses() const { return uses_; }
    std::string Describe() const;

   private:
    friend class ScriptedDriver;
    Kind kind_ = Kind::Form;
    std::string pattern_;
    bool always_ = false;
    int uses_ = 0;
    FormHandler form_;
    MessageHandler message_;
    InputHandler input_;
    FileHandler file_;
    PopupHandler popup_;
  };

  struct Record {
    Kind kind;
    std::string what;    // the moment's description
    std::string answer;  // what the driver answered
  };

  Expectation& OnForm(std::string formName, FormHandler handler);
  Expectation& OnMessage(std::string textPart, std::int32_t answer);
  Expectation& OnMessage(std::string textPart, MessageHandler handler);
  // nullopt answers Cancel.
  Expectation& OnInputBox(std::string promptPart, std::optional<std::string> answer);
  Expectation& OnInputBox(std::string promptPart, InputHandler handler);
  Expectation& OnFileDialog(std::string titlePart, FileDialogAnswer answer);
  Expectation& OnFileDialog(std::string titlePart, FileHandler handler);
  // The item whose caption (without "&") equals `caption`; an empty owner matches any.
  Expectation& OnPopupMenu(std::string owner, std::string caption);
  Expectation& OnPopupMenu(std::string owner, PopupHandler handler);

  void SetRelaxed(bool relaxed) { relaxed_ = relaxed; }

  const std::vector<Record>& Transcript() const { return transcript_; }
  // The message boxes asked, in order, as their callers asked them.
  const std::vector<MessageBoxRequest>& MessageBoxes() const { return messageBoxes_; }
  std::string TranscriptText() const;  // one line per moment
  // Expectations that answered nothing yet (Always ones included until used).
  std::vector<std::string> Unused() const;

  void RunModal(Form& form) override;
  std::int32_t AnswerMessageBox(const MessageBoxRequest& request) override;
  std::optional<std::string> AnswerInputBox(const InputBoxRequest& request) override;
  FileDialogAnswer AnswerFileDialog(const FileDialogRequest& request) override;
  std::int32_t AnswerPopupMenu(const PopupMenuRequest& request) override;

 private:
  Expectation& Add(Kind kind, std::string pattern);
  Expectation* Match(Kind kind, const std::string& subject, bool byName);
  void Note(Kind kind, std::string what, std::string answer);

  std::deque<Expectation> expectations_;
  std::vector<Record> transcript_;
  std::vector<MessageBoxRequest> messageBoxes_;
  bool relaxed_ = false;
};

// The index of the item a caption names ("&Copy" matches "Copy"), or 0.
std::int32_t FindPopupItem(const PopupMenuRequest& request, std::string_view caption);

}  // namespace forms

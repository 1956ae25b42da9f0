/*
 * Answers modal moments from a list of expectations that the On... methods fill. Each answering
 * method asks Match for the first open expectation of its kind; without one it raises, or gives a
 * fixed fallback when relaxed. With one it runs the stored handler and notes the outcome in the
 * transcript. Use counts, raised by Match, decide which expectations are still open and which are
 * reported as unused, so the order of the script matters.
 */
#include "Forms/Drivers/ScriptedDriver.h"

#include "Automation/Text.h"
#include "Forms/Common/Quote.h"
#include "Forms/Common/ToolkitErrors.h"
#include "Forms/Core/Form.h"
#include "Forms/Core/UnansweredDriver.h"

namespace forms {

namespace {
const char* KindName(ScriptedDriver::Kind kind) {
  switch (kind) {
    case ScriptedDriver::Kind::Form:
      return "form";
    case ScriptedDriver::Kind::MessageBox:
      return "message box";
    case ScriptedDriver::Kind::InputBox:
      return "input box";
    case ScriptedDriver::Kind::FileDialog:
      return "file dialog";
    case ScriptedDriver::Kind::PopupMenu:
      return "popup menu";
  }
  return "";
}

bool ContainsNoCase(std::string_view text, std::string_view part) {
  return ole::FoldCase(text).find(ole::FoldCase(part)) != std::string::npos;
}

std::string WithoutAccessKeys(std::string_view caption) {
  std::string out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    // A single "&" before another character is dropped, while "&&" yields one "&": "&Save &&
    // E&xit" becomes "Save & Exit".
    if (caption[i] == '&' && i + 1 < caption.size() && caption[i + 1] != '&') continue;
    if (caption[i] == '&') ++i;  // "&&" is a literal "&"
    out += caption[i];
  }
  return out;
}
}  // namespace

std::int32_t FindPopupItem(const PopupMenuRequest& request, std::string_view caption) {
  // Both captions lose their access keys, so "C&opy" finds "&Copy", and the first match wins.
  // Entries with id 0 are passed over, but disabled items are found; refusing those is left to
  // TrackPopupMenu.
  for (const PopupMenuItem& item : request.items)
    if (item.id != 0 &&
        (ole::EqualsNoCase(WithoutAccessKeys(item.caption), WithoutAccessKeys(caption))))
      return item.id;
  return 0;
}

std::string ScriptedDriver::Expectation::Describe() const {
  return std::string(KindName(kind_)) + " " + Quote(pattern_);
}

ScriptedDriver::Expectation& ScriptedDriver::Add(Kind kind, std::string pattern) {
  // Adding at the back of a deque leaves references to its elements valid, so a caller may keep
  // the returned expectation and call Always() or Uses() on it after adding more.
  Expectation& e = expectations_.emplace_back();
  e.kind_ = kind;
  e.pattern_ = std::move(pattern);
  return e;
}

ScriptedDriver::Expectation& ScriptedDriver::OnForm(std::string formName, FormHandler handler) {
  Expectation& e = Add(Kind::Form, std::move(formName));
  // Only the handler of the expectation's own kind is filled. Match compares kinds first, so the
  // empty ones are not called.
  e.form_ = std::move(handler);
  return e;
}

ScriptedDriver::Expectation& ScriptedDriver::OnMessage(std::string textPart, std::int32_t answer) {
  // A fixed answer is wrapped as a handler, which leaves AnswerMessageBox a single path to run.
  return OnMessage(std::move(textPart), [answer](const MessageBoxRequest&) { return answer; });
}

ScriptedDriver::Expectation& ScriptedDriver::OnMessage(std::string textPart,
                                                       MessageHandler handler) {
  Expectation& e = Add(Kind::MessageBox, std::move(textPart));
  e.message_ = std::move(handler);
  return e;
}

ScriptedDriver::Expectation& ScriptedDriver::OnInputBox(std::string promptPart,
                                                        std::optional<std::string> answer) {
  return OnInputBox(std::move(promptPart), [answer](const InputBoxRequest&) { return answer; });
}

ScriptedDriver::Expectation& ScriptedDriver::OnInputBox(std::string promptPart,
                                                        InputHandler handler) {
  Expectation& e = Add(Kind::InputBox, std::move(promptPart));
  e.input_ = std::move(handler);
  return e;
}

ScriptedDriver::Expectation& ScriptedDriver::OnFileDialog(std::string titlePart,
                                                          FileDialogAnswer answer) {
  return OnFileDialog(std::move(titlePart), [answer](const FileDialogRequest&) { return answer; });
}

ScriptedDriver::Expectation& ScriptedDriver::OnFileDialog(std::string titlePart,
                                                          FileHandler handler) {
  Expectation& e = Add(Kind::FileDialog, std::move(titlePart));
  e.file_ = std::move(handler);
  return e;
}

ScriptedDriver::Expectation& ScriptedDriver::OnPopupMenu(std::string owner, std::string caption) {
  // The caption is resolved when the menu opens, because the item ids come with the request. A
  // missing caption raises, since returning 0 would pass for a dismissed menu.
  return OnPopupMenu(std::move(owner), [caption](const PopupMenuRequest& request) {
    const std::int32_t id = FindPopupItem(request, caption);
    if (id == 0)
      ole::Raise(err::kRefused, "forms::ScriptedDriver",
                 "The " + request.Describe() + " has no item " + Quote(caption));
    return id;
  });
}

ScriptedDriver::Expectation& ScriptedDriver::OnPopupMenu(std::string owner, PopupHandler handler) {
  Expectation& e = Add(Kind::PopupMenu, std::move(owner));
  e.popup_ = std::move(handler);
  return e;
}

ScriptedDriver::Expectation* ScriptedDriver::Match(Kind kind, const std::string& subject,
                                                   bool byName) {
  for (Expectation& e : expectations_) {
    // Two expectations with the same pattern thus answer the first and the second moment in turn.
    // An Always one stays open and hides later expectations that match the same subjects.
    if (e.kind_ != kind || (e.uses_ > 0 && !e.always_)) continue;
    // Names must be equal apart from letter case, with an empty pattern standing for any name;
    // texts need only contain the pattern.
    const bool matches = byName ? (e.pattern_.empty() || ole::EqualsNoCase(e.pattern_, subject))
                                : ContainsNoCase(subject, e.pattern_);
    if (!matches) continue;
    // Counted before the handler runs, so a further moment opened from inside the handler moves on
    // to the next expectation, unless this one is Always.
    ++e.uses_;
    return &e;
  }
  return nullptr;
}

void ScriptedDriver::Note(Kind kind, std::string what, std::string answer) {
  transcript_.push_back(Record{kind, std::move(what), std::move(answer)});
}

void ScriptedDriver::RunModal(Form& form) {
  Expectation* e = Match(Kind::Form, form.Name(), true);
  if (!e) {
    if (!relaxed_) RaiseUnanswered(form.DescribeTitle());
    // Noted before the form is closed, so moments that closing may open follow it in the
    // transcript.
    Note(Kind::Form, form.DescribeTitle(), "close box (relaxed)");
    form.CloseFromWindow();
    return;
  }
  // Noted ahead of the handler, unlike the other kinds, whose answer is known only afterwards. The
  // form therefore precedes the message boxes its handler causes.
  Note(Kind::Form, form.DescribeTitle(), "handled");
  // The handler runs as a copy, so state held inside a mutable lambda starts afresh at each use of
  // an Always expectation; keep counters outside and capture them by reference.
  const FormHandler handler = e->form_;
  handler(form);
}

std::int32_t ScriptedDriver::AnswerMessageBox(const MessageBoxRequest& request) {
  // Stored before matching, so a box that ends in an error still shows up in MessageBoxes(),
  // though not in the transcript.
  messageBoxes_.push_back(request);
  Expectation* e = Match(Kind::MessageBox, request.prompt, false);
  if (!e) {
    if (!relaxed_) RaiseUnanswered(request.Describe());
    Note(Kind::MessageBox, request.Describe(),
         std::to_string(request.DefaultAnswer()) + " (relaxed)");
    return request.DefaultAnswer();
  }
  const MessageHandler handler = e->message_;
  // If the handler raises, the note below is skipped, but the expectation already counts as used.
  const std::int32_t answer = handler(request);
  Note(Kind::MessageBox, request.Describe(), std::to_string(answer));
  return answer;
}

std::optional<std::string> ScriptedDriver::AnswerInputBox(const InputBoxRequest& request) {
  Expectation* e = Match(Kind::InputBox, request.prompt, false);
  if (!e) {
    if (!relaxed_) RaiseUnanswered(request.Describe());
    Note(Kind::InputBox, request.Describe(), "Cancel (relaxed)");
    return std::nullopt;
  }
  const InputHandler handler = e->input_;
  std::optional<std::string> answer = handler(request);
  // Confirming an empty text differs from Cancel: an optional holding "" is noted as a quoted
  // text, nullopt as "Cancel".
  Note(Kind::InputBox, request.Describe(), answer ? Quote(*answer) : "Cancel");
  return answer;
}

FileDialogAnswer ScriptedDriver::AnswerFileDialog(const FileDialogRequest& request) {
  Expectation* e = Match(Kind::FileDialog, request.title, false);
  if (!e) {
    if (!relaxed_) RaiseUnanswered(request.Describe());
    Note(Kind::FileDialog, request.Describe(), "Cancel (relaxed)");
    return FileDialogAnswer::Cancel();
  }
  const FileHandler handler = e->file_;
  FileDialogAnswer answer = handler(request);
  // The cancelled flag decides alone; files listed in a cancelled answer are left out of the note.
  Note(Kind::FileDialog, request.Describe(), answer.cancelled ? "Cancel" : QuoteList(answer.files));
  return answer;
}

std::int32_t ScriptedDriver::AnswerPopupMenu(const PopupMenuRequest& request) {
  Expectation* e = Match(Kind::PopupMenu, request.owner, true);
  if (!e) {
    if (!relaxed_) RaiseUnanswered(request.Describe());
    Note(Kind::PopupMenu, request.Describe(), "dismissed (relaxed)");
    return 0;
  }
  const PopupHandler handler = e->popup_;
  const std::int32_t id = handler(request);
  std::string chosen = "dismissed";
  // The lookup only finds a caption for the transcript. The id is returned as the handler gave it,
  // and TrackPopupMenu checks that it names an enabled item.
  for (const PopupMenuItem& item : request.items)
    if (id != 0 && item.id == id) chosen = Quote(item.caption);
  Note(Kind::PopupMenu, request.Describe(), chosen);
  return id;
}

std::string ScriptedDriver::TranscriptText() const {
  std::string text;
  for (const Record& r : transcript_) text += r.what + " -> " + r.answer + "\n";
  return text;
}

std::vector<std::string> ScriptedDriver::Unused() const {
  std::vector<std::string> unused;
  // Goes by use counts rather than the transcript, so an expectation whose handler raised is not
  // listed.
  for (const Expectation& e : expectations_)
    if (e.uses_ == 0) unused.push_back(e.Describe());
  return unused;
}

}  // namespace forms

/*
 * Answers each modal request by searching the matching handler list from its newest entry back and
 * running the handler found there. Handlers therefore have to be registered before the action that
 * opens the dialog, message or menu. A request without a handler goes through one failure path,
 * which stores the text and also raises an automation error. The stored text outlives that error,
 * even if calling code swallows it, until the session collects it with TakeFailure.
 */
#include "SessionDriver.h"

#include "Automation/AutomationError.h"
#include "Automation/Text.h"
#include "Forms/Drivers/ScriptedDriver.h"
#include "Forms/Core/Form.h"

namespace session {
namespace {

// Both sides are case-folded, so "SAVE" is found in "Do you want to save?". An empty part matches
// any text.
bool Contains(std::string_view text, std::string_view part) {
  return ole::FoldCase(text).find(ole::FoldCase(part)) != std::string::npos;
}

// Walks backwards so that later registrations win: with "save" and then "save changes" registered,
// "Save changes?" goes to the second. The result points into the vector, so adding or erasing
// entries can invalidate it. Null means no match.
template <class E>
const E* Newest(const std::vector<E>& entries, const std::function<bool(const std::string&)>& matches) {
  for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    if (matches(it->key)) return &*it;
  return nullptr;
}

// A handler for a key that has one replaces it: the old one could never
// answer again, and what it holds goes with it.
template <class E, class H>
void Replace(std::vector<E>& entries, std::string key, H handler) {
  // Keys are compared without case, and the new entry goes to the end, so registering again also
  // renews precedence: A, B, then "a" leaves B, "a".
  std::erase_if(entries, [&](const E& e) { return ole::EqualsNoCase(e.key, key); });
  entries.push_back({std::move(key), std::move(handler)});
}

}  // namespace

void SessionDriver::OnForm(std::string formName, FormHandler handler) {
  Replace(forms_, std::move(formName), std::move(handler));
}
void SessionDriver::OnMessage(std::string textPart, MessageHandler handler) {
  Replace(messageHandlers_, std::move(textPart), std::move(handler));
}
void SessionDriver::OnInput(std::string textPart, InputHandler handler) {
  Replace(inputs_, std::move(textPart), std::move(handler));
}
void SessionDriver::OnFileDialog(std::string titlePart, FileHandler handler) {
  Replace(files_, std::move(titlePart), std::move(handler));
}

void SessionDriver::OnPopupMenu(std::string ownerPart, PopupHandler handler) {
  popups_.push_back({std::move(ownerPart), std::move(handler)});
}

// Drops the handlers only; the recorded messages and a pending failure stay.
void SessionDriver::Clear() {
  forms_.clear();
  messageHandlers_.clear();
  inputs_.clear();
  files_.clear();
  popups_.clear();
}

std::optional<std::string> SessionDriver::TakeFailure() {
  std::optional<std::string> f = std::move(failure_);
  // A moved-from optional still counts as holding a value, so without this reset the next call
  // would report a failure again.
  failure_.reset();
  return f;
}

void SessionDriver::Fail(const std::string& what) {
  // The first failure is kept because it is nearest the cause: when a handler fails on a nested
  // unanswered message, the outer Fail raises a longer text but leaves the record alone.
  if (!failure_) failure_ = what;
  ole::Raise(ole::hr::kFail, "Session", what);
}

void SessionDriver::RunModal(forms::Form& form) {
  // Forms match on the whole name, ignoring case, not on a part of it.
  const auto* entry = Newest(forms_, [&](const std::string& key) { return ole::EqualsNoCase(key, form.Name()); });
  if (entry == nullptr)
    Fail("The session has no answer for the dialog \"" + form.Name() + "\" (\"" + form.Caption() +
         "\"); register one with tavlo.OnDialog before the action that opens it.");
  // A copy answers: the handler may register its own replacement.
  const FormHandler handler = entry->handler;
  try {
    handler(form);
  } catch (const std::exception& e) {
    Fail("The answer to the dialog \"" + form.Name() + "\" failed: " + e.what());
  }
  if (form.IsLoaded() && form.Visible())
    Fail("The answer to the dialog \"" + form.Name() + "\" left it open; it must close or hide it.");
}

std::int32_t SessionDriver::AnswerMessageBox(const forms::MessageBoxRequest& request) {
  // Recorded before the lookup, so a message that goes unanswered is listed too.
  messages_.push_back(request);
  const auto* entry =
      Newest(messageHandlers_, [&](const std::string& key) { return Contains(request.prompt, key); });
  if (entry == nullptr)
    Fail("The session has no answer for the message \"" + request.prompt + "\" (\"" + request.title +
         "\"); register one with tavlo.OnMessage before the action that shows it.");
  const MessageHandler handler = entry->handler;
  std::int32_t answer = 0;
  try {
    answer = handler(request);
  } catch (const std::exception& e) {
    Fail("The answer to the message \"" + request.prompt + "\" failed: " + e.what());
  }
  // Zero from a handler stands for the box's default button; it is resolved first because the
  // check below applies to real button values.
  if (answer == 0) answer = request.DefaultAnswer();
  if (!request.Offers(answer))
    Fail("The answer " + std::to_string(answer) + " is not a button of the message \"" + request.prompt + "\".");
  return answer;
}

std::optional<std::string> SessionDriver::AnswerInputBox(const forms::InputBoxRequest& request) {
  const auto* entry = Newest(inputs_, [&](const std::string& key) { return Contains(request.prompt, key); });
  if (entry == nullptr)
    Fail("The session has no answer for the input box \"" + request.prompt +
         "\"; register one with tavlo.OnInput before the action that shows it.");
  const InputHandler handler = entry->handler;
  // An empty optional is handed on as it is, which keeps "no answer given" distinct from an empty
  // text.
  return handler(request);
}

forms::FileDialogAnswer SessionDriver::AnswerFileDialog(const forms::FileDialogRequest& request) {
  const auto* entry = Newest(files_, [&](const std::string& key) { return Contains(request.title, key); });
  if (entry == nullptr)
    Fail("The session has no answer for the file dialog \"" + request.title +
         "\"; register one with tavlo.OnFileDialog before the action that opens it.");
  const FileHandler handler = entry->handler;
  return handler(request);
}

std::int32_t SessionDriver::AnswerPopupMenu(const forms::PopupMenuRequest& request) {
  const auto* entry = Newest(popups_, [&](const std::string& key) { return Contains(request.owner, key); });
  if (entry == nullptr)
    Fail("The session has no answer for the " + request.Describe() +
         "; register one with tavlo.OnPopupMenu before the action that opens it.");
  std::optional<std::string> caption;
  try {
    caption = entry->handler(request);
  } catch (const std::exception& e) {
    Fail("The answer to the " + request.Describe() + " failed: " + e.what());
  }
  // Zero reports a dismissed menu, and the lookup below uses it for "not found", so it can't serve
  // as the id of a chosen item.
  if (!caption) return 0;
  const std::int32_t id = forms::FindPopupItem(request, *caption);
  if (id == 0) Fail("The " + request.Describe() + " has no item \"" + *caption + "\".");
  // The caption lookup yields only an id, so the item is found again by that id to refuse a
  // disabled one.
  for (const forms::PopupMenuItem& item : request.items)
    if (item.id == id && !item.enabled)
      Fail("The item \"" + *caption + "\" of the " + request.Describe() + " is greyed.");
  return id;
}

}  // namespace session

/*
 * Runs the host side of the application object: it keeps the open documents, the windows with
 * their front-to-back order, the folder settings, the undo manager and the event queue, and
 * exposes them to Automation through a dispatch table. Events posted for later wait in the queue
 * until a call that flushes it, which many entry points do first. Work done by the host is
 * bracketed by a pair of scope calls that open and close an undo scope and tell the listeners.
 * After a user action, Idle delivers the queued markers and then ends the action's undo step.
 */
#include "Tavlo/TavloApplication.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <type_traits>

#include "Forms/Hosted/FormsComboBox.h"
#include "Forms/Hosted/FormsTextBox.h"
#include "Forms/Common/Utf8.h"
#include "Tavlo/Common/TavloArgs.h"
#include "Tavlo/Common/TavloErrors.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloSelection.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloWindow.h"
#include "Tavlo/TavloWindows.h"

namespace tavlo {
namespace {

// An empty folder stays empty, so that "not set" does not turn into the root "/"; "a" becomes "a/"
// and "a/" is left alone.
std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

TavloApplication::TavloApplication()
    : native_(std::make_unique<TavloNativeWindows>(kModuleHandle)), undo_(std::make_shared<TavloUndoManager>()) {
  // The overload taking an error code does not throw for an unreadable current folder; it gives an
  // empty path, and both folders then start out empty.
  std::error_code error;
  currentFolder_ = WithSlash(std::filesystem::current_path(error).string());
  installFolder_ = currentFolder_;
}

// Callers can hold documents by shared pointer beyond the application's life, so each one still
// listed is told that it is closed.
TavloApplication::~TavloApplication() {
  for (const auto& doc : documents_) doc->MarkClosed();
}

std::shared_ptr<TavloApplication> TavloApplication::Create() { return std::make_shared<TavloApplication>(); }

std::shared_ptr<TavloDocuments> TavloApplication::Documents() {
  // Delivers what earlier calls posted, such as the opening of an undo group, before this call
  // goes on.
  events_.FlushPending();
  return std::make_shared<TavloDocuments>(Self());
}

std::shared_ptr<TavloWindows> TavloApplication::Windows() {
  events_.FlushPending();
  return std::make_shared<TavloWindows>(Self(), std::weak_ptr<TavloWindow>());
}

std::shared_ptr<TavloWindow> TavloApplication::CurrentWindow() {
  events_.FlushPending();
  auto window = active_.lock();
  // The active window is held weakly: one that is destroyed or already closed counts as no window,
  // and the document and page lookups built on this then return null too.
  return window && !window->IsClosed() ? window : nullptr;
}

std::shared_ptr<TavloDocument> TavloApplication::CurrentDocument() {
  auto window = CurrentWindow();
  return window ? window->Document() : nullptr;
}

std::shared_ptr<TavloPage> TavloApplication::CurrentPage() {
  auto window = CurrentWindow();
  return window ? window->Page() : nullptr;
}

void TavloApplication::SetInstallFolder(std::string folder) { installFolder_ = WithSlash(std::move(folder)); }

void TavloApplication::SetDrawingPaths(std::string paths) {
  // Logged before the move below, which would leave nothing to write; the entry also notes when
  // events are switched off.
  log_.Call("TavloApplication.DrawingPaths", "\"" + paths + "\"" + (EventsFlag() == 0 ? " events off" : ""));
  drawingPaths_ = std::move(paths);
}

void TavloApplication::SetContentPaths(std::string paths) {
  log_.Call("TavloApplication.ContentPaths", "\"" + paths + "\"" + (EventsFlag() == 0 ? " events off" : ""));
  contentPaths_ = std::move(paths);
}

// Splits a semicolon-separated list, trims each piece and drops empty ones: "a; b;;c" gives "a",
// "b" and "c".
std::vector<std::string> TavloApplication::ListFolders(std::string_view list) {
  std::vector<std::string> folders;
  std::size_t start = 0;
  // The bound includes size() so that the last piece is handled even when it is empty: for "a;"
  // the second pass starts at 2, finds an empty piece, and start becomes 3, which ends the loop.
  while (start <= list.size()) {
    std::size_t end = list.find(';', start);
    if (end == std::string_view::npos) end = list.size();
    std::string_view folder = ole::Trim(list.substr(start, end - start));
    if (!folder.empty()) folders.emplace_back(folder);
    start = end + 1;
  }
  return folders;
}

void TavloApplication::SetCurrentFolder(std::string folder) { currentFolder_ = WithSlash(std::move(folder)); }

void TavloApplication::SetEventsFlag(std::int32_t flag) {
  log_.Call("TavloApplication.EventsFlag", std::to_string(flag));
  events_.SetFlag(flag);
}

void TavloApplication::SetPromptMode(std::int32_t mode) {
  log_.Call("TavloApplication.PromptMode", std::to_string(mode));
  promptMode_ = mode;
}

// Looks through the whole stack, so an outer command still counts as running while a nested one
// works.
bool TavloApplication::IsRunningCommand(std::int32_t command) const {
  return std::find(running_.begin(), running_.end(), command) != running_.end();
}

void TavloApplication::PopRunningCommand() {
  if (!running_.empty()) running_.pop_back();
}

// ---- undo

std::int32_t TavloApplication::OpenUndoGroup(const std::string& name) {
  log_.Call("TavloApplication.OpenUndoGroup", "\"" + name + "\"");
  std::int32_t id = undo_->OpenScope(name, true);
  // Reported once the caller has the id: at its next call into the host or the next event.
  std::weak_ptr<TavloApplication> self = Self();
  // The queued call holds the application weakly, so it neither keeps it alive nor touches it once
  // it is gone. The name is captured by value because the caller's string may not last until then.
  events_.Post([self, id, name](TavloEvents& e) {
    if (auto app = self.lock()) e.EnterScope(*app, id, name);
  });
  return id;
}

void TavloApplication::CloseUndoGroup(std::int32_t id, bool commit) {
  log_.Call("TavloApplication.CloseUndoGroup", std::to_string(id) + ", " + (commit ? "True" : "False"));
  // The event that reports the group's opening may still be queued; it has to go out before the
  // closing is reported.
  events_.FlushPending();
  // Closing one scope can end several, and each is reported with the same cancelled flag, the
  // reverse of commit.
  for (const TavloUndoManager::Scope& scope : undo_->CloseScope(id))
    events_.Fire([&](TavloEvents& e) { e.ExitScope(*this, scope.id, scope.name, !commit); });
}

void TavloApplication::AddUndoStep(TavloUndoUnitPtr unit) {
  events_.FlushPending();
  // The description must be read before the unit is moved into the undo manager; a null unit is
  // logged as Nothing.
  log_.Call("TavloApplication.AddUndoStep", unit ? "\"" + unit->Description() + "\"" : "Nothing");
  undo_->AddUnit(std::move(unit));
}

// Only queues the marker. The number returned is the one Idle later passes to the listeners, so a
// caller can match the event to its call.
std::int32_t TavloApplication::PostMarker(const std::string& tag) {
  log_.Call("TavloApplication.PostMarker", "\"" + tag + "\"");
  std::int32_t sequence = nextMarker_++;
  markers_.emplace_back(sequence, tag);
  return sequence;
}

void TavloApplication::ClearUndo() {
  log_.Call("TavloApplication.ClearUndo");
  // While a replay is under way the request raises kErrorInvalidState and the list stays as it is.
  if (undo_->IsReplaying())
    ole::Raise(kErrorInvalidState, "TavloApplication.ClearUndo", "The undo list cannot be cleared while it is replayed.");
  undo_->Clear();
}

// Unlike OpenUndoGroup, this reports the scope at once, since no outside caller waits for the id.
// Each call needs a matching ExitHostScope with the same id, on the failure path as well.
std::int32_t TavloApplication::EnterHostScope(const std::string& description) {
  std::int32_t id = undo_->OpenScope(description, false);
  events_.Fire([&](TavloEvents& e) { e.EnterScope(*this, id, description); });
  return id;
}

// The scope is closed before the event is fired, so listeners that react to it run after the
// close.
void TavloApplication::ExitHostScope(std::int32_t id, const std::string& description, bool cancelled) {
  undo_->CloseScope(id);
  events_.Fire([&](TavloEvents& e) { e.ExitScope(*this, id, description, cancelled); });
}

// ---- user actions

void TavloApplication::Idle() {
  events_.FlushPending();
  // The list is taken over before any event is fired: a listener that posts a marker adds to a
  // fresh list, which the next Idle delivers, and does not disturb the loop.
  std::vector<std::pair<std::int32_t, std::string>> markers = std::move(markers_);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly.
  markers_.clear();
  for (const auto& marker : markers)
    events_.Fire([&](TavloEvents& e) { e.MarkerEvent(*this, marker.first, marker.second); });
  events_.Fire([&](TavloEvents& e) { e.NoEventsPending(*this); });
  // What the solution did in answer to the action belongs to the action's undo step.
  undo_->EndAction();
}

// Wraps an undo or redo in a host scope named after it. When the undo manager throws, the scope is
// closed as cancelled and the exception goes on to the caller.
void TavloApplication::Replay(bool undo) {
  std::string description = undo ? "Undo" : "Redo";
  std::int32_t id = EnterHostScope(description);
  bool failed = false;
  try {
    undo ? undo_->Undo() : undo_->Redo();
  } catch (...) {
    failed = true;
    ExitHostScope(id, description, true);
    throw;
  }
  if (!failed) ExitHostScope(id, description, false);
}

bool TavloApplication::Undo() {
  // Ends the current action before asking whether there is anything to undo, so that what it
  // recorded so far counts as a finished step.
  undo_->EndAction();
  if (!undo_->CanUndo()) return false;
  Replay(true);
  return true;
}

bool TavloApplication::Redo() {
  if (!undo_->CanRedo()) return false;
  Replay(false);
  return true;
}

namespace {

// The text a character typed at the end of `text` leaves; nullopt when the
// character is none that edits text.
std::optional<std::string> Typed(std::string text, std::int32_t character) {
  // Character 8 is backspace and removes one whole code point, not one byte. Taking at least 1
  // before subtracting keeps empty text from wrapping the unsigned count: "abc" gives 3 - 1 = 2,
  // empty text gives 1 - 1 = 0.
  if (character == 8) return std::string(forms::CharSlice(text, 0, std::max<std::size_t>(forms::CodePointCount(text), 1) - 1));
  if (!forms::IsTextCharacter(character)) return std::nullopt;
  return text + forms::EncodeCodePoint(character);
}

// Types the character into a text box or a combo box; a drop-down list and a
// locked control take no typing. False when the object is neither.
template <class Control>
bool TypeInto(const ole::DispatchPtr& object, std::int32_t character) {
  // The cast also fails for a null object, so the caller just tries the next control type.
  auto* control = dynamic_cast<Control*>(object.get());
  if (control == nullptr) return false;
  // Resolved at compile time, as the style test applies only to the combo box. Returning true
  // without typing means the key is used up, not passed on.
  if constexpr (std::is_same_v<Control, forms::FormsComboBox>)
    if (control->Style() == forms::FormsComboBox::kStyleDropDownList) return true;
  if (control->Locked()) return true;
  // A character that edits nothing leaves the control untouched, yet the key still counts as
  // handled.
  if (const auto text = Typed(control->Text(), character)) control->UserType(*text);
  return true;
}

}  // namespace

// Picks the control that typing goes to. A sole selected shape wins if it carries an object;
// otherwise, also when that shape has no object, it is the control placed last, provided it still
// exists and lies on the active window's page.
std::shared_ptr<TavloShape> TavloApplication::KeyboardControl() const {
  const auto window = ActiveWindow();
  if (!window) return nullptr;
  if (window->Selection()->Count() == 1) {
    auto selected = window->Selection()->Item(1);
    if (selected->Object()) return selected;
  }
  auto placed = placedControl_.lock();
  if (placed && !placed->IsDeleted() && placed->Page() == window->Page()) return placed;
  return nullptr;
}

// Returns true when the key was used here. Characters go to the keyboard control; key-down
// messages serve only the undo and redo shortcuts.
bool TavloApplication::ReceiveKey(const forms::KeyMessage& key) {
  if (key.kind == forms::KeyMessage::Char) {
    // Characters that arrive with Ctrl or Alt held belong to shortcuts and must not end up as
    // text.
    if (key.shift & (forms::vbCtrlMask | forms::vbAltMask)) return false;
    const auto control = KeyboardControl();
    if (!control) return false;
    const ole::DispatchPtr object = control->Object();
    return TypeInto<forms::FormsTextBox>(object, key.key) || TypeInto<forms::FormsComboBox>(object, key.key);
  }
  if (key.kind != forms::KeyMessage::Down) return false;
  // Demands Ctrl without Alt; other modifier bits are masked out, so Shift makes no difference.
  if ((key.shift & (forms::vbCtrlMask | forms::vbAltMask)) != forms::vbCtrlMask) return false;
  // The shortcut is consumed even when there is nothing to undo, and the same holds for redo.
  if (key.key == 'Z') {
    Undo();
    return true;
  }
  if (key.key == 'Y') {
    Redo();
    return true;
  }
  return false;
}

void TavloApplication::Quit() {
  events_.Fire([&](TavloEvents& e) { e.BeforeQuit(*this); });
  // The prompt mode is replaced only while documents close and is put back afterwards. The field
  // is set directly, so neither change appears in the call log.
  std::int32_t saved = promptMode_;
  promptMode_ = 7;
  while (!documents_.empty()) {
    // A copy of the pointer, not a reference, keeps the document alive once its list entry is
    // erased.
    auto doc = documents_.back();
    doc->Close();
    // Makes sure the list shrinks on each pass whether or not Close already took the document out;
    // erasing one that is absent does nothing.
    RemoveDocument(doc);
  }
  promptMode_ = saved;
}

// Listeners get an AfterModal for each BeforeModal, also when the dialog throws; the exception is
// then passed on.
void TavloApplication::RunModal(const std::function<void()>& dialog) {
  events_.Fire([&](TavloEvents& e) { e.BeforeModal(*this); });
  try {
    dialog();
  } catch (...) {
    events_.Fire([&](TavloEvents& e) { e.AfterModal(*this); });
    throw;
  }
  events_.Fire([&](TavloEvents& e) { e.AfterModal(*this); });
}

// Runs host work as one undo scope with the command marked as running. Listeners to the scope's
// opening and closing events see the command as not running, because it is pushed after the first
// and popped before the second.
void TavloApplication::RunCommand(std::int32_t command, const std::string& description,
                                  const std::function<void()>& work) {
  std::int32_t id = EnterHostScope(description);
  running_.push_back(command);
  try {
    work();
  } catch (...) {
    PopRunningCommand();
    ExitHostScope(id, description, true);
    throw;
  }
  PopRunningCommand();
  ExitHostScope(id, description, false);
}

// ---- bookkeeping

void TavloApplication::AddDocument(const std::shared_ptr<TavloDocument>& doc) { documents_.push_back(doc); }

void TavloApplication::RemoveDocument(const std::shared_ptr<TavloDocument>& doc) {
  documents_.erase(std::remove(documents_.begin(), documents_.end(), doc), documents_.end());
}

// Both lists get the window: the second one is ordered from back to front, so a new window starts
// at the front without being made active.
void TavloApplication::AddWindow(const std::shared_ptr<TavloWindow>& window) {
  windows_.push_back(window);
  zOrder_.push_back(window);
}

void TavloApplication::RemoveWindow(const std::shared_ptr<TavloWindow>& window) {
  windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
  zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), window), zOrder_.end());
  // Only losing the active window calls for a successor; removing another window leaves the active
  // one as it is.
  if (active_.lock() == window) {
    active_.reset();
    // The window in front before it becomes the active one; a stencil docked
    // in a drawing window is shown inside it, so that drawing window comes first.
    const auto docked = [&](const TavloWindow& candidate) {
      const auto doc = candidate.Document();
      if (candidate.Type() != TavloWindow::kTypeStencil || !doc) return false;
      for (const auto& other : windows_)
        if (other->SubType() == TavloWindow::kSubTypeDrawing)
          for (const std::string& path : other->DockedStencils())
            if (path == doc->FilePath()) return true;
      return false;
    };
    std::shared_ptr<TavloWindow> next;
    // Walks from the front window backwards, passing over owned windows, anchored ones and docked
    // stencils. With a drawing at the back and its docked stencil in front, the drawing is chosen.
    for (auto it = zOrder_.rbegin(); it != zOrder_.rend() && !next; ++it)
      if (!(*it)->Owner() && (*it)->Type() != TavloWindow::kTypeAnchored && !docked(**it)) next = *it;
    // Reached with no result only when the first pass found nothing; a docked stencil is then
    // accepted after all.
    for (auto it = zOrder_.rbegin(); it != zOrder_.rend() && !next; ++it)
      if (!(*it)->Owner() && (*it)->Type() != TavloWindow::kTypeAnchored) next = *it;
    // With no candidate left there is simply no active window, and no activation event is fired.
    if (next) Activate(next);
  }
}

// A null or closed window is ignored. The event comes last, so listeners already find the window
// active and in front; it is also fired when the window was active before.
void TavloApplication::Activate(const std::shared_ptr<TavloWindow>& window) {
  if (!window || window->IsClosed()) return;
  active_ = window;
  // A window that is not in the list is not added here, only moved to the front if present.
  if (const auto at = std::find(zOrder_.begin(), zOrder_.end(), window); at != zOrder_.end()) {
    zOrder_.erase(at);
    zOrder_.push_back(window);
  }
  events_.Fire([&](TavloEvents& e) { e.WindowActivated(window); });
}

// Hands out the current number and then advances, going from 0x7FFF (32767) back to 1, so zero is
// skipped on wrapping. Numbers can therefore repeat after a full round.
std::int32_t TavloApplication::NextIdent() {
  std::int32_t ident = nextIdent_;
  nextIdent_ = nextIdent_ >= 0x7FFF ? 1 : nextIdent_ + 1;
  return ident;
}

// One counter serves all base names: if it stands at 2, "Drawing" gives "Drawing3" and a following
// "Stencil" gives "Stencil4".
std::string TavloApplication::NextUntitledName(const std::string& base) { return base + std::to_string(++untitled_); }

// Maps Automation names to the methods above. Most entries only convert arguments and results, so
// logging, flushing and events stay in the methods themselves.
void TavloApplication::BuildDispatchTable(ole::DispatchTable<TavloApplication>& t) {
  using V = ole::Variant;
  using A = std::span<ole::Variant>;
  using App = TavloApplication;
  t.Property("Self", [](App& a, A) { return ObjectResult(a.Self()); });
  TavloMenuState::AddDispatchMembers(t, [](App& a) -> TavloMenuState& { return a.Menus(); });
  t.Property("Application", [](App& a, A) { return ObjectResult(a.Self()); });
  t.Property("Documents", [](App& a, A) { return ObjectResult(a.Documents()); });
  t.Property("Windows", [](App& a, A) { return ObjectResult(a.Windows()); });
  t.Property("CurrentDocument", [](App& a, A) { return ObjectResult(a.CurrentDocument()); });
  t.Property("CurrentPage", [](App& a, A) { return ObjectResult(a.CurrentPage()); });
  t.Property("CurrentWindow", [](App& a, A) { return ObjectResult(a.CurrentWindow()); });
  t.Property("MainWindowHandle", [](App& a, A) { return V(a.MainWindowHandle()); });
  t.Property("WindowHandle16", [](App& a, A) { return V(a.WindowHandle16()); });
  t.Property("ModuleHandle", [](App& a, A) { return V(a.ModuleHandle()); });
  t.Property("Language", [](App& a, A) { return V(a.Language()); });
  t.Property("InstallFolder", [](App& a, A) { return V(a.InstallFolder()); });
  t.Property("DrawingPaths", [](App& a, A) { return V(a.DrawingPaths()); },
             [](App& a, A, const V& v) { a.SetDrawingPaths(v.ToText()); });
  t.Property("ContentPaths", [](App& a, A) { return V(a.ContentPaths()); },
             [](App& a, A, const V& v) { a.SetContentPaths(v.ToText()); });
  t.Method("ListFolders", [](App&, A a) {
    ole::RequireArgs(a, 1);
    return V(ole::SafeArray::OfStrings(ListFolders(a[0].ToText())));
  });
  t.Property("EventsFlag", [](App& a, A) { return V(a.EventsFlag()); },
             [](App& a, A, const V& v) { a.SetEventsFlag(v.ToInt32()); });
  // Builds the getter and setter for a plain number field from a member pointer. The name is kept
  // as a bare pointer inside the setter, so it must outlive the table, as string literals do.
  auto number = [](std::int32_t App::*field, const char* member) {
    return std::pair{[field](App& a, A) { return V(a.*field); },
                     [field, member](App& a, A, const V& v) {
                       // Stored before logging, so that the log shows the converted number and not
                       // the caller's original value.
                       a.*field = v.ToInt32();
                       a.CallLog().Call(member, std::to_string(a.*field));
                     }};
  };
  auto [bulkGet, bulkPut] = number(&App::BulkFlag, "TavloApplication.BulkFlag");
  t.Property("BulkFlag", bulkGet, bulkPut);
  auto [batchGet, batchPut] = number(&App::BatchFlag, "TavloApplication.BatchFlag");
  t.Property("BatchFlag", batchGet, batchPut);
  auto [updateGet, updatePut] = number(&App::UpdateFlag, "TavloApplication.UpdateFlag");
  t.Property("UpdateFlag", updateGet, updatePut);
  auto [importGet, importPut] = number(&App::ImportSetting, "TavloApplication.ImportSetting");
  t.Property("ImportSetting", importGet, importPut);
  t.Property("PromptMode", [](App& a, A) { return V(a.PromptMode()); },
             [](App& a, A, const V& v) { a.SetPromptMode(v.ToInt32()); });
  t.Property("IsReplayingUndo", [](App& a, A) { return V(a.IsReplayingUndo()); });
  t.Method("IsRunningCommand", [](App& a, A args) {
    ole::RequireArgs(args, 1);
    return V(a.IsRunningCommand(args[0].ToInt32()));
  });
  t.Method("OpenUndoGroup", [](App& a, A args) { return V(a.OpenUndoGroup(TextArg(args, 0))); });
  t.Method("CloseUndoGroup", [](App& a, A args) {
    ole::RequireArgs(args, 1);
    // The second argument is optional: leaving it out commits the group, and only an explicit
    // False reports it as cancelled.
    const V& commit = ole::Arg(args, 1);
    a.CloseUndoGroup(args[0].ToInt32(), commit.IsMissing() || commit.ToBool());
    return V();
  });
  t.Method("PostMarker", [](App& a, A args) { return V(a.PostMarker(TextArg(args, 0))); });
  t.Method("ClearUndo", [](App& a, A) { a.ClearUndo(); return V(); });
  // The user's Undo and Redo (Edit menu, Ctrl+Z and Ctrl+Y): nothing to replay is no error.
  t.Method("Undo", [](App& a, A) {
    a.Undo();
    return V();
  });
  t.Method("Redo", [](App& a, A) {
    a.Redo();
    return V();
  });
  t.Property("UndoManager", [](App& a, A) { return ObjectResult(a.UndoManagerObject()); });
}

}  // namespace tavlo

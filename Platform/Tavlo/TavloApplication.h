// TavloApplication: the host. It owns the open documents and windows, the
// event sinks, the undo list, and the settings the solution reads and
// writes. It is made once per session and handed around as a shared pointer;
// every other host object points back to it without owning it.
//
// Besides the members the solution calls, it offers what a test or a
// session driver needs to act as the user and to look inside: Idle (the end
// of a top-level action), Undo and Redo, Quit, modal dialogs, the stack of
// running host commands, and the call log with failure injection.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Automation/Dispatch.h"
#include "Forms/Windowing/Keyboard.h"

#include "Tavlo/TavloCallLog.h"
#include "Tavlo/TavloEventSource.h"
#include "Tavlo/Menus/TavloMenuState.h"
#include "Tavlo/TavloNativeWindows.h"
#include "Tavlo/TavloUndoManager.h"

namespace tavlo {

class TavloDocument;
class TavloDocuments;
class TavloPage;
class TavloShape;
class TavloWindow;
class TavloWindows;
struct GlueLink;

class TavloApplication : public ole::Dispatchable<TavloApplication> {
 public:
  static constexpr const char* kProgId = "tavlo.application";
  static constexpr std::int32_t kModuleHandle = 0x00400000;  // the host's module instance

  TavloApplication();
  ~TavloApplication() override;
  static std::shared_ptr<TavloApplication> Create();
  std::shared_ptr<TavloApplication> Self() {
    return std::static_pointer_cast<TavloApplication>(shared_from_this());
  }

  // ---- objects
  std::shared_ptr<TavloDocuments> Documents();
  std::shared_ptr<TavloWindows> Windows();
  std::shared_ptr<TavloDocument> CurrentDocument();
  std::shared_ptr<TavloPage> CurrentPage();
  std::shared_ptr<TavloWindow> CurrentWindow();

  // ---- settings
  // The main window of the forms layer's window manager (TavloNativeWindows.h).
  std::int32_t MainWindowHandle() const { return native_->MainWindow(); }
  std::int16_t WindowHandle16() const { return static_cast<std::int16_t>(MainWindowHandle() & 0x7FFF); }
  std::int32_t ModuleHandle() const { return kModuleHandle; }
  std::int32_t Language() const { return language_; }
  void SetLanguage(std::int32_t lcid) { language_ = lcid; }
  const std::string& InstallFolder() const { return installFolder_; }
  void SetInstallFolder(std::string folder);  // ends with "/"
  const std::string& DrawingPaths() const { return drawingPaths_; }
  void SetDrawingPaths(std::string paths);
  const std::string& ContentPaths() const { return contentPaths_; }
  void SetContentPaths(std::string paths);
  // Splits a ";"-separated folder list into its folders (0-based).
  static std::vector<std::string> ListFolders(std::string_view list);
  const std::string& CurrentFolder() const { return currentFolder_; }  // where bare names are saved
  void SetCurrentFolder(std::string folder);
  std::int32_t EventsFlag() const { return events_.Flag(); }
  void SetEventsFlag(std::int32_t flag);
  std::int32_t BulkFlag = 0;       // saved, set and restored by the solution around bulk work
  std::int32_t BatchFlag = 0;
  std::int32_t UpdateFlag = -1;
  std::int32_t ImportSetting = 0;
  std::int32_t PromptMode() const { return promptMode_; }
  void SetPromptMode(std::int32_t mode);
  bool IsReplayingUndo() const { return undo_->IsReplaying(); }
  bool IsRunningCommand(std::int32_t command) const;

  // ---- undo scopes and steps
  std::int32_t OpenUndoGroup(const std::string& name);
  void CloseUndoGroup(std::int32_t id, bool commit);
  void AddUndoStep(TavloUndoUnitPtr unit);
  std::int32_t PostMarker(const std::string& tag);
  void ClearUndo();
  TavloUndoManager& UndoManager() { return *undo_; }
  std::shared_ptr<TavloUndoManager> UndoManagerObject() { return undo_; }

  // ---- menus: the tree shown, and how a picked item runs its add-on
  TavloMenuState& Menus() { return menus_; }

  // ---- events
  // The application holds an advised sink until it is unadvised; a sink
  // advised weakly is not kept alive by it (and must unadvise when it goes).
  std::uint32_t Advise(TavloEventsPtr sink) { return events_.Advise(std::move(sink)); }
  std::uint32_t AdviseWeak(const std::weak_ptr<TavloEvents>& sink) { return events_.AdviseWeak(sink); }
  // False when the cookie is not subscribed.
  [[nodiscard]] bool Unadvise(std::uint32_t cookie) { return events_.Unadvise(cookie); }
  TavloEventSource& Events() { return events_; }

  // ---- what a session driver and tests do as the host or the user
  void Idle();                   // a top-level action ended: markers, NoEventsPending
  bool Undo();                   // the user's undo; false when there is nothing to undo
  bool Redo();
  // A key that reaches the host while no form has the keyboard: Ctrl+Z
  // undoes the last user action, Ctrl+Y redoes it; a typed character goes
  // into the control (text box or combo box) that has the keyboard in the
  // active window, as into the field of a datasheet in run mode, and
  // BACKSPACE takes its last character. True when the host used the key.
  bool ReceiveKey(const forms::KeyMessage& key);
  // The control in a shape that has the keyboard: the one selected alone in
  // the active window, else the one placed last on its page (a control put
  // in place takes the keyboard), while it is there.
  void ControlPlaced(const std::shared_ptr<TavloShape>& shape) { placedControl_ = shape; }
  std::shared_ptr<TavloShape> KeyboardControl() const;
  void Quit();                   // BeforeQuit, then every document closes unasked
  // Runs a host modal dialog: BeforeModal, the dialog's work, AfterModal.
  void RunModal(const std::function<void()>& dialog);
  // Runs a host command: its scope, and IsRunningCommand(command) true meanwhile.
  void RunCommand(std::int32_t command, const std::string& description, const std::function<void()>& work);
  void PushRunningCommand(std::int32_t command) { running_.push_back(command); }
  void PopRunningCommand();
  TavloCallLog& CallLog() { return log_; }
  // The shapes Selection.Cut put aside for Paste, with the glue among them.
  std::vector<std::shared_ptr<TavloShape>>& Clipboard() { return clipboard_; }
  std::vector<GlueLink>& ClipboardGlue() { return clipboardGlue_; }
  // One record per TavloDocument.Print: the path, the page count, the tiles
  // and, page by page, the texts its shapes showed.
  std::vector<std::string>& PrintLog() { return prints_; }

  // ---- used by the host objects
  void AddDocument(const std::shared_ptr<TavloDocument>& doc);
  void RemoveDocument(const std::shared_ptr<TavloDocument>& doc);
  const std::vector<std::shared_ptr<TavloDocument>>& DocumentList() const { return documents_; }
  void AddWindow(const std::shared_ptr<TavloWindow>& window);
  void RemoveWindow(const std::shared_ptr<TavloWindow>& window);
  const std::vector<std::shared_ptr<TavloWindow>>& WindowList() const { return windows_; }
  void Activate(const std::shared_ptr<TavloWindow>& window);  // fires WindowActivated
  std::shared_ptr<TavloWindow> ActiveWindow() const { return active_.lock(); }
  std::int32_t NextIdent();
  TavloNativeWindows& NativeWindows() { return *native_; }
  std::string NextUntitledName(const std::string& base);
  // A scope of the host's own (a user action, undo, redo): EnterScope now, ExitScope at the end.
  std::int32_t EnterHostScope(const std::string& description);
  void ExitHostScope(std::int32_t id, const std::string& description, bool cancelled);

  std::string TypeName() const override { return "TavloApplication"; }
  static void BuildDispatchTable(ole::DispatchTable<TavloApplication>& t);

 private:
  void Replay(bool undo);

  std::unique_ptr<TavloNativeWindows> native_;  // declared first: it goes after the windows in it
  std::vector<std::shared_ptr<TavloDocument>> documents_;
  std::vector<std::shared_ptr<TavloWindow>> windows_;
  // The same windows from back to front: a new window comes in front, and so
  // does a window when it is activated.
  std::vector<std::shared_ptr<TavloWindow>> zOrder_;
  std::weak_ptr<TavloWindow> active_;
  std::weak_ptr<TavloShape> placedControl_;
  TavloEventSource events_;
  TavloMenuState menus_;
  std::shared_ptr<TavloUndoManager> undo_;
  TavloCallLog log_;
  std::vector<std::int32_t> running_;
  std::vector<std::pair<std::int32_t, std::string>> markers_;
  std::int32_t nextMarker_ = 1;
  std::vector<std::shared_ptr<TavloShape>> clipboard_;
  std::vector<GlueLink> clipboardGlue_;
  std::vector<std::string> prints_;
  std::int32_t language_ = 1033;
  std::int32_t promptMode_ = 0;
  std::int32_t nextIdent_ = 1;
  std::int32_t untitled_ = 0;
  std::string installFolder_;
  std::string drawingPaths_;
  std::string contentPaths_;
  std::string currentFolder_;
};

using TavloApplicationPtr = std::shared_ptr<TavloApplication>;

}  // namespace tavlo

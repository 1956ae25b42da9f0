// The headless window manager: window classes, windows with handles, their
// tree of parents and owners, styles, positions in pixels, visibility and
// enabled state, focus, the cursor, and messages. Sent messages are plain
// calls into the window's procedure, made before the call returns; posted
// messages wait in the queue until the next pump. Handles are handed out by
// a counter, so a session gives the same handles every time it runs.
//
// The members keep the names and the semantics of the windowing interface
// the libraries were written against; what it does not need is left out (no
// replacing of a window's procedure, for instance: no part subclasses an
// existing window).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Automation/Text.h"
#include "Forms/Common/WindowDefs.h"
#include "Forms/Windowing/Window.h"
#include "Forms/Windowing/WindowClass.h"
#include "Forms/Windowing/WindowWatcher.h"

namespace forms {

constexpr std::int32_t CW_USEDEFAULT = static_cast<std::int32_t>(0x80000000u);
constexpr std::uint32_t kUiThreadId = 1;  // the one thread that owns every window
constexpr std::uint32_t PM_NOREMOVE = 0;
constexpr std::uint32_t PM_REMOVE = 1;
constexpr int GW_OWNER = 4;
constexpr int GW_CHILD = 5;
constexpr int GW_HWNDNEXT = 2;

class Screen;

class WindowManager {
 public:
  explicit WindowManager(const Screen& screen);
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  // Classes. A second registration of a name for the same instance fails (0).
  std::uint16_t RegisterClass(const WindowClass& windowClass);
  bool UnregisterClass(std::string_view name, Instance instance);
  bool GetClassInfo(Instance instance, std::string_view name, WindowClass* out = nullptr) const;

  // Windows. Creation sends WM_NCCREATE and WM_CREATE (with a CreateStruct),
  // then WM_SHOWWINDOW for a visible window, WM_SIZE and WM_MOVE; it answers
  // 0 when the class is unknown, a child has no valid parent, or the
  // procedure refuses WM_NCCREATE (0) or WM_CREATE (-1).
  Hwnd CreateWindowEx(std::uint32_t exStyle, std::string_view className, std::string_view title,
                      std::uint32_t style, std::int32_t x, std::int32_t y, std::int32_t width,
                      std::int32_t height, Hwnd parent, std::intptr_t menuOrId, Instance instance,
                      void* param);
  // Sends WM_DESTROY to the window and then to its children and owned
  // windows, WM_NCDESTROY children first, and forgets them.
  bool DestroyWindow(Hwnd hwnd);
  bool IsWindow(Hwnd hwnd) const;
  const Window* Find(Hwnd hwnd) const;  // nullptr when there is no such window

  // The built-in control state of a window of a built-in class, or nullptr.
  template <class T>
  T* ControlOf(Hwnd hwnd) {
    Window* w = Get(hwnd);
    return w ? dynamic_cast<T*>(w->control.get()) : nullptr;
  }

  // Relations.
  Hwnd GetParent(Hwnd hwnd) const;  // the parent of a child, the owner of a top-level window
  Hwnd SetParent(Hwnd hwnd, Hwnd newParent);  // answers the old parent, 0 on failure
  Hwnd GetWindow(Hwnd hwnd, int relation) const;
  Hwnd GetDlgItem(Hwnd dialog, std::intptr_t id) const;
  std::intptr_t GetDlgCtrlID(Hwnd hwnd) const;
  std::vector<Hwnd> Children(Hwnd hwnd) const;              // front to back
  std::vector<Hwnd> TopLevelWindows() const;                // front to back
  std::uint32_t GetWindowThreadProcessId(Hwnd hwnd) const;  // 0 for no window
  std::uint32_t GetCurrentThreadId() const { return kUiThreadId; }

  // Window data.
  std::int32_t GetWindowLong(Hwnd hwnd, int index) const;
  // GWL_STYLE, GWL_EXSTYLE, GWL_ID, GWL_USERDATA, GWL_HWNDPARENT; answers the
  // old value, 0 for GWL_WNDPROC and unknown indexes (nothing changes).
  std::int32_t SetWindowLong(Hwnd hwnd, int index, std::int32_t value);
  // The pointer-wide forms for GWLP_USERDATA, where a window keeps a pointer
  // to the object behind it; other indexes as Get/SetWindowLong.
  LParam GetWindowLongPtr(Hwnd hwnd, int index) const;
  LParam SetWindowLongPtr(Hwnd hwnd, int index, LParam value);
  std::string GetWindowText(Hwnd hwnd);
  bool SetWindowText(Hwnd hwnd, std::string_view text);
  std::string GetClassName(Hwnd hwnd) const;

  // Visibility, enabled state, placement (pixels).
  bool ShowWindow(Hwnd hwnd, int command);    // answers whether it was visible
  bool IsWindowVisible(Hwnd hwnd) const;      // the window and all its ancestors
  bool EnableWindow(Hwnd hwnd, bool enable);  // answers whether it was disabled
  bool IsWindowEnabled(Hwnd hwnd) const;
  bool IsIconic(Hwnd hwnd) const;
  bool MoveWindow(Hwnd hwnd, std::int32_t x, std::int32_t y, std::int32_t width,
                  std::int32_t height, bool repaint = true);
  bool SetWindowPos(Hwnd hwnd, Hwnd insertAfter, std::int32_t x, std::int32_t y, std::int32_t cx,
                    std::int32_t cy, std::uint32_t flags);
  std::intptr_t BeginDeferWindowPos(int count);
  std::intptr_t DeferWindowPos(std::intptr_t deferred, Hwnd hwnd, Hwnd insertAfter, std::int32_t x,
                               std::int32_t y, std::int32_t cx, std::int32_t cy,
                               std::uint32_t flags);
  bool EndDeferWindowPos(std::intptr_t deferred);
  bool GetClientRect(Hwnd hwnd, Rect& rect) const;
  bool GetWindowRect(Hwnd hwnd, Rect& rect) const;  // screen coordinates
  bool ClientToScreen(Hwnd hwnd, Point& point) const;
  bool ScreenToClient(Hwnd hwnd, Point& point) const;
  // Widths of the frame around the client area: left, top, right, bottom.
  Rect NonClientInsets(Hwnd hwnd) const;

  // Focus and activation.
  Hwnd SetFocus(Hwnd hwnd);  // sends WM_KILLFOCUS and WM_SETFOCUS; answers the old focus
  Hwnd GetFocus() const { return focus_; }
  Hwnd SetActiveWindow(Hwnd hwnd);
  Hwnd GetActiveWindow() const { return active_; }
  bool SetForegroundWindow(Hwnd hwnd);
  Hwnd GetForegroundWindow() const { return active_; }
  Hwnd GetDesktopWindow() const { return kDesktop; }

  // Painting: an invalidated window gets WM_PAINT at UpdateWindow or at the next pump.
  bool InvalidateRect(Hwnd hwnd, bool erase = true);
  bool UpdateWindow(Hwnd hwnd);

  // Messages.
  LResult SendMessage(Hwnd hwnd, std::uint32_t msg, WParam wParam = 0, LParam lParam = 0);
  bool PostMessage(Hwnd hwnd, std::uint32_t msg, WParam wParam = 0, LParam lParam = 0);
  // Looks at the queue without waiting; with PM_REMOVE the message is taken out.
  bool PeekMessage(Msg& msg, Hwnd filter, std::uint32_t removeFlag);
  bool TranslateMessage(const Msg& msg);
  LResult DispatchMessage(const Msg& msg);
  // Dialog keyboard handling for a message of a dialog or its controls: ESC
  // sends WM_COMMAND IDCANCEL, ENTER the default push button's (or IDOK);
  // answers whether the message was the dialog's.
  bool IsDialogMessage(Hwnd dialog, const Msg& msg);
  std::size_t PendingMessages() const { return queue_.size(); }
  // Default processing: WM_CLOSE destroys, WM_SETTEXT/WM_GETTEXT keep the
  // text, WM_NCCREATE accepts, WM_ERASEBKGND answers 1, WM_SETCURSOR sets the
  // class cursor.
  LResult DefWindowProc(Hwnd hwnd, std::uint32_t msg, WParam wParam, LParam lParam);

  // Cursor and mouse.
  std::intptr_t LoadCursor(Instance instance, std::intptr_t id) const;
  std::intptr_t SetCursor(std::intptr_t cursor);  // answers the cursor it replaced
  std::intptr_t GetCursor() const { return cursor_; }
  bool GetCursorPos(Point& point) const;
  bool SetCursorPos(std::int32_t x, std::int32_t y);
  Hwnd WindowFromPoint(Point screenPoint) const;

  std::int32_t GetSystemMetrics(int index) const;

  // The watcher told of every window that changes or goes from now on
  // (the progress line of the desktop); it replaces the one before.
  void Watch(std::unique_ptr<WindowWatcher> watcher) { watcher_ = std::move(watcher); }

  // A person drags an edge of a window's frame (WMSZ_*) to a new window
  // rectangle (screen coordinates): WM_SIZING lets the window adjust the
  // rectangle, then the window takes it.
  void UserResize(Hwnd hwnd, WParam edge, Rect screenRect);
  // A person moves the mouse to a screen point: the window under it gets
  // WM_SETCURSOR. Answers that window (0 for none).
  Hwnd UserMoveMouse(Point screenPoint);

  static constexpr Hwnd kDesktop = 0x10010;

 private:
  struct Deferred {
    Hwnd hwnd;
    Hwnd insertAfter;
    std::int32_t x, y, cx, cy;
    std::uint32_t flags;
  };

  Window* Get(Hwnd hwnd);
  const Window* Get(Hwnd hwnd) const;
  const WindowClass* LookupClass(std::string_view name, Instance instance) const;
  void RegisterBuiltInClasses();
  std::vector<Hwnd>& SiblingList(const Window& w);
  void Unlink(Window& w);
  void LinkFront(Window& w);
  void Place(Window& w, Hwnd insertAfter);
  void DestroyTree(Hwnd hwnd);
  void ApplyPosition(Hwnd hwnd, Hwnd insertAfter, std::int32_t x, std::int32_t y, std::int32_t cx,
                     std::int32_t cy, std::uint32_t flags);
  void SendSize(Hwnd hwnd);
  void Notify(Hwnd hwnd) {  // a window changed or went
    if (watcher_) watcher_->Changed(*this, hwnd);
  }
  Point ClientOrigin(Hwnd hwnd) const;  // screen position of the client area's corner

  const Screen& screen_;
  std::map<std::string, std::vector<WindowClass>, ole::NoCaseLess> classes_;
  std::map<Hwnd, std::unique_ptr<Window>> windows_;
  std::vector<Hwnd> topLevel_;  // front first
  std::vector<Msg> queue_;
  std::map<std::intptr_t, std::vector<Deferred>> deferred_;
  std::intptr_t nextDeferred_ = 1;
  Hwnd nextHandle_ = 0x10020;
  Hwnd focus_ = 0;
  Hwnd active_ = 0;
  std::intptr_t cursor_ = IDC_ARROW;
  Point cursorPos_;
  std::uint16_t nextAtom_ = 0xC000;
  std::unique_ptr<WindowWatcher> watcher_;  // told of changed windows: the progress line
};

}  // namespace forms

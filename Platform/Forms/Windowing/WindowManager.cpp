/*
 * Keeps a tree of windows in memory and gives it the behaviour of the Windows window functions,
 * without a screen. Creation, moves, showing and destruction change the stored window first and
 * then tell it through SendMessage, which tries the built-in control, then the class procedure,
 * then DefWindowProc. Handlers may call back in and even destroy the window, so methods look the
 * handle up again after sending. Parent links, the sibling lists in z-order and the focus, active
 * window and message queue are shared state that must agree with the window map. Watchers hear of
 * changes through Notify.
 */
#include "Forms/Windowing/WindowManager.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "Forms/Common/Screen.h"
#include "Forms/Windowing/BuiltInClasses.h"

namespace forms {

namespace {
// Frame sizes in pixels. NonClientInsets and GetSystemMetrics both use them, so code that works
// out a window size from the metrics agrees with the client area it gets.
constexpr std::int32_t kCaption = 19;
constexpr std::int32_t kFrame = 4;
constexpr std::int32_t kDialogFrame = 3;
constexpr std::int32_t kBorder = 1;
constexpr std::int32_t kEdge = 2;

// Packs two values into 16 bits each, low word first: 100 and 40 give 0x00280064. The masks keep a
// negative low value from spilling into the high word: -1 and 5 give 0x0005FFFF.
LParam MakeLParam(std::int32_t low, std::int32_t high) {
  return static_cast<LParam>((static_cast<std::uint32_t>(low) & 0xFFFFu) |
                             ((static_cast<std::uint32_t>(high) & 0xFFFFu) << 16));
}
}  // namespace

std::string ToString(const Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

WindowManager::WindowManager(const Screen& screen) : screen_(screen) { RegisterBuiltInClasses(); }
WindowManager::~WindowManager() = default;

void WindowManager::RegisterBuiltInClasses() {
  for (const WindowClass& c : BuiltInClasses()) RegisterClass(c);
  // With no procedure and no control state, SendMessage passes this class's messages to
  // DefWindowProc.
  WindowClass edit;  // an edit box keeps its text by default processing
  edit.name = "Edit";
  RegisterClass(edit);
}

std::uint16_t WindowManager::RegisterClass(const WindowClass& windowClass) {
  if (windowClass.name.empty()) return 0;
  // One name can hold several classes, one for each registering module; the instance tells them
  // apart.
  auto& list = classes_[windowClass.name];
  for (const WindowClass& c : list)
    if (c.instance == windowClass.instance) return 0;  // a repeated registration fails
  list.push_back(windowClass);
  return nextAtom_++;
}

bool WindowManager::UnregisterClass(std::string_view name, Instance instance) {
  auto it = classes_.find(name);
  if (it == classes_.end()) return false;
  auto& list = it->second;
  const auto before = list.size();
  // Windows already created keep working, since each took its own copy of the procedure. The name
  // may stay behind with an empty list, which LookupClass allows for.
  std::erase_if(list, [&](const WindowClass& c) { return c.instance == instance; });
  return list.size() != before;
}

// Prefers the module's own class, then one built into the system, then the first that another
// module registered under the name.
const WindowClass* WindowManager::LookupClass(std::string_view name, Instance instance) const {
  auto it = classes_.find(name);
  if (it == classes_.end() || it->second.empty()) return nullptr;
  for (const WindowClass& c : it->second)
    if (c.instance == instance) return &c;
  for (const WindowClass& c : it->second)
    if (c.instance == 0) return &c;
  return &it->second.front();
}

bool WindowManager::GetClassInfo(Instance instance, std::string_view name, WindowClass* out) const {
  auto it = classes_.find(name);
  if (it == classes_.end()) return false;
  for (const WindowClass& c : it->second) {
    // Takes the first match in order of registration and, unlike LookupClass, does not fall back
    // on another module's class.
    if (c.instance == instance || c.instance == 0) {
      if (out) *out = c;
      return true;
    }
  }
  return false;
}

// The map holds windows through pointers, so the result survives the creation of other windows but
// not the destruction of this one. After sending a message, get it again.
Window* WindowManager::Get(Hwnd hwnd) {
  auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : it->second.get();
}

const Window* WindowManager::Get(Hwnd hwnd) const {
  auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : it->second.get();
}

const Window* WindowManager::Find(Hwnd hwnd) const { return Get(hwnd); }
bool WindowManager::IsWindow(Hwnd hwnd) const { return Get(hwnd) != nullptr; }

// Gives the z-order list a window belongs in, front first. It reads the parent field, so unlink a
// window before changing its parent and link it afterwards.
std::vector<Hwnd>& WindowManager::SiblingList(const Window& w) {
  Window* p = Get(w.parent);
  return p ? p->children : topLevel_;
}

void WindowManager::Unlink(Window& w) { std::erase(SiblingList(w), w.handle); }

void WindowManager::LinkFront(Window& w) {
  auto& list = SiblingList(w);
  list.insert(list.begin(), w.handle);
}

Hwnd WindowManager::CreateWindowEx(std::uint32_t exStyle, std::string_view className,
                                   std::string_view title, std::uint32_t style, std::int32_t x,
                                   std::int32_t y, std::int32_t width, std::int32_t height,
                                   Hwnd parent, std::intptr_t menuOrId, Instance instance,
                                   void* param) {
  const WindowClass* cls = LookupClass(className, instance);
  if (!cls) return 0;
  // A child needs an existing parent, while a top-level window may have no owner; an owner that is
  // given must exist.
  if ((style & WS_CHILD) && !Get(parent)) return 0;
  if (!(style & WS_CHILD) && parent != 0 && !Get(parent)) return 0;
  // The default marker in x also replaces y, and the one in width also replaces height.
  if (x == CW_USEDEFAULT) x = y = 0;
  if (width == CW_USEDEFAULT) width = height = 0;

  auto owned = std::make_unique<Window>();
  Window& w = *owned;
  w.handle = nextHandle_;
  nextHandle_ += 2;
  w.className = cls->name;
  w.text = std::string(title);
  w.style = style & ~WS_VISIBLE;  // shown below, after WM_CREATE
  w.exStyle = exStyle;
  if (style & WS_CHILD) {
    w.parent = parent;
    w.id = menuOrId;
  } else {
    w.owner = parent;  // a top-level window's "parent" is its owner
  }
  w.instance = instance;
  w.rect = Rect{x, y, x + width, y + height};
  w.proc = cls->proc;
  if (cls->makeControl) w.control = cls->makeControl();
  const Hwnd hwnd = w.handle;
  // The window must be in the map and linked before the first message, because SendMessage finds
  // it by handle and handlers may ask for its parent or siblings.
  windows_.emplace(hwnd, std::move(owned));
  LinkFront(w);

  CreateStruct cs;
  cs.createParams = param;
  cs.instance = instance;
  cs.menu = menuOrId;
  cs.parent = parent;
  cs.cx = width;
  cs.cy = height;
  cs.x = x;
  cs.y = y;
  // This is the style as the caller gave it, so WM_CREATE can still see WS_VISIBLE although the
  // window itself does not have it yet.
  cs.style = style;
  cs.name = std::string(title);
  cs.className = cls->name;
  cs.exStyle = exStyle;
  // A procedure refuses creation by answering 0 to WM_NCCREATE or -1 to WM_CREATE. The structure
  // lives on this stack frame, so its address is good only during these two messages.
  if (SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LParam>(&cs)) == 0 ||
      SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LParam>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return 0;
  }
  // A handler may have destroyed the window while answering WM_CREATE; the caller then gets 0
  // rather than a dead handle.
  if (Window* made = Get(hwnd))
    made->created = true;
  else
    return 0;
  // Size and position are announced before the window is shown, so a handler can lay out its
  // children first.
  SendSize(hwnd);
  SendMessage(hwnd, WM_MOVE, 0, MakeLParam(x, y));
  if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
  return hwnd;
}

void WindowManager::SendSize(Hwnd hwnd) {
  Rect client;
  if (!GetClientRect(hwnd, client)) return;
  const WParam kind = IsIconic(hwnd) ? SIZE_MINIMIZED : SIZE_RESTORED;
  // WM_SIZE carries the client size, without frame and caption, not the size of the window
  // rectangle.
  SendMessage(hwnd, WM_SIZE, kind, MakeLParam(client.Width(), client.Height()));
}

bool WindowManager::DestroyWindow(Hwnd hwnd) {
  Window* w = Get(hwnd);
  if (!w || w->destroying) return false;
  // Hiding comes first, while the window and its children still exist for the WM_SHOWWINDOW
  // handler.
  if (w->Visible()) ShowWindow(hwnd, SW_HIDE);
  DestroyTree(hwnd);
  return true;
}

void WindowManager::DestroyTree(Hwnd hwnd) {
  Window* w = Get(hwnd);
  if (!w || w->destroying) return;
  // The mark stops a second destruction from inside a handler: DestroyWindow called during
  // WM_DESTROY answers false.
  w->destroying = true;
  SendMessage(hwnd, WM_DESTROY);
  // Children and owned windows go after their parent has heard WM_DESTROY.
  std::vector<Hwnd> dependants;
  // This is a copy, because each destroyed child removes itself from the parent's own list.
  if ((w = Get(hwnd))) dependants = w->children;
  // Owned windows are gathered first and destroyed later, since destroying erases from the map
  // this loop walks.
  for (const auto& [h, other] : windows_)
    if (other->parent == 0 && other->owner == hwnd) dependants.push_back(h);
  for (Hwnd child : dependants) DestroyTree(child);
  SendMessage(hwnd, WM_NCDESTROY);
  w = Get(hwnd);
  if (!w) return;
  Unlink(*w);
  // Focus, active window and queued messages are cleared of the handle before it goes, so none of
  // them refers to a dead window.
  if (focus_ == hwnd) focus_ = 0;
  if (active_ == hwnd) active_ = 0;
  std::erase_if(queue_, [&](const Msg& m) { return m.hwnd == hwnd; });
  windows_.erase(hwnd);
  // Watchers are told after the erase, so IsWindow already answers false; ProgressLine relies on
  // that to clear its line when the dialog is gone.
  Notify(hwnd);
}

Hwnd WindowManager::GetParent(Hwnd hwnd) const {
  const Window* w = Get(hwnd);
  if (!w) return 0;
  // A top-level window answers its owner, so walking up with GetParent also crosses from an owned
  // window to its owner.
  return w->parent != 0 ? w->parent : w->owner;
}

Hwnd WindowManager::SetParent(Hwnd hwnd, Hwnd newParent) {
  Window* w = Get(hwnd);
  if (!w || (newParent != 0 && !Get(newParent))) return 0;
  // A window cannot become a child of itself or of its own descendant.
  for (Hwnd up = newParent; up != 0; up = Get(up)->parent)
    if (up == hwnd) return 0;
  const Hwnd old = w->parent != 0 ? w->parent : kDesktop;
  // Unlinking uses the old parent and linking the new one, so the assignment has to stand between
  // them. The rectangle is not converted: the same numbers now count from the new parent's client
  // area.
  Unlink(*w);
  w->parent = newParent;
  LinkFront(*w);
  return old;
}

Hwnd WindowManager::GetWindow(Hwnd hwnd, int relation) const {
  const Window* w = Get(hwnd);
  if (!w) return 0;
  switch (relation) {
    case GW_OWNER:
      return w->owner;
    case GW_CHILD:
      return w->children.empty() ? 0 : w->children.front();
    case GW_HWNDNEXT: {
      const Window* p = Get(w->parent);
      const std::vector<Hwnd>& list = p ? p->children : topLevel_;
      auto it = std::find(list.begin(), list.end(), hwnd);
      // The next window is the one just behind in the z-order; the last one has none.
      if (it == list.end() || ++it == list.end()) return 0;
      return *it;
    }
    default:
      return 0;
  }
}

Hwnd WindowManager::GetDlgItem(Hwnd dialog, std::intptr_t id) const {
  const Window* w = Get(dialog);
  if (!w) return 0;
  // Looks at direct children only and, when ids repeat, takes the one nearest the front.
  for (Hwnd child : w->children)
    if (const Window* c = Get(child); c && c->id == id) return child;
  return 0;
}

std::intptr_t WindowManager::GetDlgCtrlID(Hwnd hwnd) const {
  const Window* w = Get(hwnd);
  return w ? w->id : 0;
}

std::vector<Hwnd> WindowManager::Children(Hwnd hwnd) const {
  const Window* w = Get(hwnd);
  // Callers get a copy, so they can send messages that create or destroy children while looping
  // over it.
  return w ? w->children : std::vector<Hwnd>{};
}

std::vector<Hwnd> WindowManager::TopLevelWindows() const { return topLevel_; }

std::uint32_t WindowManager::GetWindowThreadProcessId(Hwnd hwnd) const {
  return Get(hwnd) ? kUiThreadId : 0;
}

std::int32_t WindowManager::GetWindowLong(Hwnd hwnd, int index) const {
  const Window* w = Get(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWL_STYLE:
      return static_cast<std::int32_t>(w->style);
    case GWL_EXSTYLE:
      return static_cast<std::int32_t>(w->exStyle);
    case GWL_ID:
      return static_cast<std::int32_t>(w->id);
    case GWL_USERDATA:
      // Cut to 32 bits here; GetWindowLongPtr gives the full value, which a pointer stored as user
      // data needs.
      return static_cast<std::int32_t>(w->userData);
    case GWL_HWNDPARENT:
      return w->parent != 0 ? w->parent : w->owner;
    case GWL_HINSTANCE:
      return static_cast<std::int32_t>(w->instance);
    default:
      return 0;
  }
}

std::int32_t WindowManager::SetWindowLong(Hwnd hwnd, int index, std::int32_t value) {
  Window* w = Get(hwnd);
  if (!w) return 0;
  const std::int32_t old = GetWindowLong(hwnd, index);
  switch (index) {
    case GWL_STYLE:
      // Only the stored bits change: no message is sent, and the window is not shown, hidden or
      // resized as ShowWindow and SetWindowPos would do.
      w->style = static_cast<std::uint32_t>(value);
      break;
    case GWL_EXSTYLE:
      w->exStyle = static_cast<std::uint32_t>(value);
      break;
    case GWL_ID:
      w->id = value;
      break;
    case GWL_USERDATA:
      w->userData = value;
      break;
    case GWL_HWNDPARENT:
      // Sets the owner only; the place in the window tree changes through SetParent.
      w->owner = value;
      break;
    default:
      return 0;
  }
  return old;
}

LParam WindowManager::GetWindowLongPtr(Hwnd hwnd, int index) const {
  if (index != GWLP_USERDATA) return GetWindowLong(hwnd, index);
  const Window* w = Get(hwnd);
  return w ? w->userData : 0;
}

LParam WindowManager::SetWindowLongPtr(Hwnd hwnd, int index, LParam value) {
  if (index != GWLP_USERDATA) return SetWindowLong(hwnd, index, static_cast<std::int32_t>(value));
  Window* w = Get(hwnd);
  if (!w) return 0;
  return std::exchange(w->userData, value);
}

std::string WindowManager::GetWindowText(Hwnd hwnd) {
  const LResult length = SendMessage(hwnd, WM_GETTEXTLENGTH);
  if (length <= 0) return {};
  // One more byte than the length, for the closing zero that WM_GETTEXT writes. For "Save" the
  // buffer has 5 bytes, 4 are reported as copied, and the resize drops the zero.
  std::string buffer(static_cast<std::size_t>(length) + 1, '\0');
  const LResult copied =
      SendMessage(hwnd, WM_GETTEXT, buffer.size(), reinterpret_cast<LParam>(buffer.data()));
  buffer.resize(static_cast<std::size_t>(std::max<LResult>(copied, 0)));
  return buffer;
}

bool WindowManager::SetWindowText(Hwnd hwnd, std::string_view text) {
  if (!Get(hwnd)) return false;
  // WM_SETTEXT passes a plain pointer, so the text needs a closing zero that a string view need
  // not have. The copy also keeps it valid if the view points into the window's own text.
  const std::string copy(text);
  const bool set = SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LParam>(copy.c_str())) != 0;
  Notify(hwnd);
  return set;
}

std::string WindowManager::GetClassName(Hwnd hwnd) const {
  const Window* w = Get(hwnd);
  return w ? w->className : std::string();
}

bool WindowManager::ShowWindow(Hwnd hwnd, int command) {
  Window* w = Get(hwnd);
  if (!w) return false;
  const bool wasVisible = w->Visible();
  const bool wasIconic = IsIconic(hwnd);
  // Every command but SW_HIDE makes the window visible, the minimizing ones included.
  const bool show = command != SW_HIDE;
  if (command == SW_MINIMIZE || command == SW_SHOWMINIMIZED) w->style |= WS_MINIMIZE;
  if (command == SW_RESTORE || command == SW_SHOWNORMAL) w->style &= ~WS_MINIMIZE;
  if (show)
    w->style |= WS_VISIBLE;
  else
    w->style &= ~WS_VISIBLE;
  if (show != wasVisible) SendMessage(hwnd, WM_SHOWWINDOW, show ? 1 : 0, 0);
  // Entering or leaving the minimized state sends WM_SIZE, whose kind tells the handler which of
  // the two it is.
  if (IsWindow(hwnd) && wasIconic != IsIconic(hwnd)) SendSize(hwnd);
  if (show && IsWindow(hwnd)) {
    w = Get(hwnd);
    w->invalid = true;
    // Showing a top-level window makes it active unless the command asks not to; children leave
    // the active window alone.
    if (command != SW_SHOWNOACTIVATE && w->parent == 0) active_ = hwnd;
  }
  if (show != wasVisible) Notify(hwnd);
  // The answer is the earlier visibility, not success: showing a hidden window gives false.
  return wasVisible;
}

// A window counts as visible only when its whole chain of parents is: a shown button on a hidden
// form answers false.
bool WindowManager::IsWindowVisible(Hwnd hwnd) const {
  for (const Window* w = Get(hwnd); w; w = Get(w->parent)) {
    if (!w->Visible()) return false;
    if (w->parent == 0) return true;
  }
  return false;
}

bool WindowManager::EnableWindow(Hwnd hwnd, bool enable) {
  Window* w = Get(hwnd);
  if (!w) return false;
  const bool wasDisabled = !w->Enabled();
  if (enable)
    w->style &= ~WS_DISABLED;
  else
    w->style |= WS_DISABLED;
  // Equal values mean a real change: disabled and now enabled, or enabled and now disabled.
  // Repeating the present state sends nothing.
  if (wasDisabled == enable) SendMessage(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
  if (!enable && focus_ == hwnd) focus_ = 0;
  return wasDisabled;
}

bool WindowManager::IsWindowEnabled(Hwnd hwnd) const {
  const Window* w = Get(hwnd);
  return w && w->Enabled();
}

bool WindowManager::IsIconic(Hwnd hwnd) const {
  const Window* w = Get(hwnd);
  return w && (w->style & WS_MINIMIZE) != 0;
}

void WindowManager::Place(Window& w, Hwnd insertAfter) {
  auto& list = SiblingList(w);
  // Taken out first, so the search below cannot find the window itself and the list never holds it
  // twice.
  std::erase(list, w.handle);
  if (insertAfter == HWND_TOPMOST) w.exStyle |= WS_EX_TOPMOST;
  if (insertAfter == HWND_NOTOPMOST) w.exStyle &= ~WS_EX_TOPMOST;
  if (insertAfter == HWND_BOTTOM) {
    list.push_back(w.handle);
    return;
  }
  auto after = std::find(list.begin(), list.end(), insertAfter);
  // Real handles lie above the special HWND values. A handle that is not among the siblings falls
  // through, and the window goes to the front.
  if (insertAfter > HWND_BOTTOM && after != list.end()) {
    list.insert(after + 1, w.handle);
    return;
  }
  list.insert(list.begin(), w.handle);
}

void WindowManager::ApplyPosition(Hwnd hwnd, Hwnd insertAfter, std::int32_t x, std::int32_t y,
                                  std::int32_t cx, std::int32_t cy, std::uint32_t flags) {
  Window* w = Get(hwnd);
  if (!w) return;
  const Rect old = w->rect;
  Rect r = old;
  if (!(flags & SWP_NOMOVE)) {
    // A move keeps the size: 10,10,110,60 moved to 20,30 becomes 20,30,120,80.
    r.right = x + old.Width();
    r.bottom = y + old.Height();
    r.left = x;
    r.top = y;
  }
  if (!(flags & SWP_NOSIZE)) {
    // Counts from the left and top settled above, so it works with and without a move.
    r.right = r.left + cx;
    r.bottom = r.top + cy;
  }
  // Rectangle and z-order are in place before the first message, so a handler that asks for them
  // sees the new state. Each later step checks that the window survived the one before.
  w->rect = r;
  if (!(flags & SWP_NOZORDER)) Place(*w, insertAfter);
  if (r.left != old.left || r.top != old.top)
    SendMessage(hwnd, WM_MOVE, 0, MakeLParam(r.left, r.top));
  if (IsWindow(hwnd) && (r.Width() != old.Width() || r.Height() != old.Height())) SendSize(hwnd);
  if (IsWindow(hwnd) && (flags & SWP_SHOWWINDOW)) ShowWindow(hwnd, SW_SHOWNOACTIVATE);
  if (IsWindow(hwnd) && (flags & SWP_HIDEWINDOW)) ShowWindow(hwnd, SW_HIDE);
}

bool WindowManager::MoveWindow(Hwnd hwnd, std::int32_t x, std::int32_t y, std::int32_t width,
                               std::int32_t height, bool repaint) {
  if (!Get(hwnd)) return false;
  // The 0 for the z-order position is ignored because of SWP_NOZORDER.
  ApplyPosition(hwnd, 0, x, y, width, height, SWP_NOZORDER);
  if (repaint && IsWindow(hwnd)) Get(hwnd)->invalid = true;
  return true;
}

bool WindowManager::SetWindowPos(Hwnd hwnd, Hwnd insertAfter, std::int32_t x, std::int32_t y,
                                 std::int32_t cx, std::int32_t cy, std::uint32_t flags) {
  if (!Get(hwnd)) return false;
  ApplyPosition(hwnd, insertAfter, x, y, cx, cy, flags);
  return true;
}

std::intptr_t WindowManager::BeginDeferWindowPos(int count) {
  if (count < 0) return 0;
  const std::intptr_t handle = nextDeferred_++;
  // Creates an empty set, so ending it without any steps still succeeds. The count is only checked
  // for being negative; the set grows as needed.
  deferred_[handle];
  return handle;
}

std::intptr_t WindowManager::DeferWindowPos(std::intptr_t deferred, Hwnd hwnd, Hwnd insertAfter,
                                            std::int32_t x, std::int32_t y, std::int32_t cx,
                                            std::int32_t cy, std::uint32_t flags) {
  auto it = deferred_.find(deferred);
  if (it == deferred_.end() || !Get(hwnd)) {
    deferred_.erase(deferred);  // a failed step abandons the whole set
    return 0;
  }
  it->second.push_back(Deferred{hwnd, insertAfter, x, y, cx, cy, flags});
  return deferred;
}

bool WindowManager::EndDeferWindowPos(std::intptr_t deferred) {
  auto it = deferred_.find(deferred);
  if (it == deferred_.end()) return false;
  // The steps are taken out and the entry erased before any is applied, since the messages they
  // send may start or end other sets. A window destroyed meanwhile is skipped by ApplyPosition.
  const std::vector<Deferred> steps = std::move(it->second);
  deferred_.erase(it);
  for (const Deferred& d : steps)
    ApplyPosition(d.hwnd, d.insertAfter, d.x, d.y, d.cx, d.cy, d.flags);
  return true;
}

Rect WindowManager::NonClientInsets(Hwnd hwnd) const {
  const Window* w = Get(hwnd);
  Rect in;
  if (!w) return in;
  std::int32_t side = 0;
  // The first matching frame style wins, and a client edge is added to it.
  if (w->style & WS_THICKFRAME)
    side = kFrame;
  else if (w->style & WS_DLGFRAME)
    side = kDialogFrame;
  else if (w->style & WS_BORDER)
    side = kBorder;
  if (w->exStyle & WS_EX_CLIENTEDGE) side += kEdge;
  in.left = in.right = in.bottom = side;
  // WS_CAPTION consists of two bits, border and dialog frame, so both must be set. A captioned
  // window without a sizing frame gets 3 at the sides and 3 + 19 = 22 at the top.
  in.top = side + ((w->style & WS_CAPTION) == WS_CAPTION ? kCaption : 0);
  return in;
}

bool WindowManager::GetClientRect(Hwnd hwnd, Rect& rect) const {
  const Window* w = Get(hwnd);
  if (!w) return false;
  const Rect in = NonClientInsets(hwnd);
  // A captioned 200 by 100 window leaves 200 - 3 - 3 = 194 by 100 - 22 - 3 = 75. A window smaller
  // than its frame gives 0, not a negative size.
  rect = Rect{0, 0, std::max(0, w->rect.Width() - in.left - in.right),
              std::max(0, w->rect.Height() - in.top - in.bottom)};
  return true;
}

// Adds up positions and frames through the parents to get screen coordinates. A captioned window
// at 100,50 has its client origin at 103,72; a frameless child at 10,10 in it starts at 113,82.
Point WindowManager::ClientOrigin(Hwnd hwnd) const {
  const Window* w = Get(hwnd);
  if (!w) return {};
  Point origin{w->rect.left, w->rect.top};
  if (w->parent != 0) {
    const Point parentOrigin = ClientOrigin(w->parent);
    origin.x += parentOrigin.x;
    origin.y += parentOrigin.y;
  }
  const Rect in = NonClientInsets(hwnd);
  origin.x += in.left;
  origin.y += in.top;
  return origin;
}

bool WindowManager::GetWindowRect(Hwnd hwnd, Rect& rect) const {
  const Window* w = Get(hwnd);
  if (!w) return false;
  Point corner{w->rect.left, w->rect.top};
  if (w->parent != 0) {
    // Uses the client origin of the parent, not of the window, so the window's own frame lies
    // inside the result.
    const Point parentOrigin = ClientOrigin(w->parent);
    corner.x += parentOrigin.x;
    corner.y += parentOrigin.y;
  }
  rect = Rect{corner.x, corner.y, corner.x + w->rect.Width(), corner.y + w->rect.Height()};
  return true;
}

bool WindowManager::ClientToScreen(Hwnd hwnd, Point& point) const {
  if (!Get(hwnd)) return false;
  const Point origin = ClientOrigin(hwnd);
  point.x += origin.x;
  point.y += origin.y;
  return true;
}

bool WindowManager::ScreenToClient(Hwnd hwnd, Point& point) const {
  if (!Get(hwnd)) return false;
  const Point origin = ClientOrigin(hwnd);
  point.x -= origin.x;
  point.y -= origin.y;
  return true;
}

Hwnd WindowManager::SetFocus(Hwnd hwnd) {
  if (hwnd != 0 && (!Get(hwnd) || !IsWindowEnabled(hwnd))) return 0;
  const Hwnd old = focus_;
  if (old == hwnd) return old;
  // Set before the messages, so a handler that asks for the focus sees the new window.
  focus_ = hwnd;
  if (old != 0 && IsWindow(old)) SendMessage(old, WM_KILLFOCUS, static_cast<WParam>(hwnd), 0);
  // If the WM_KILLFOCUS handler moved the focus elsewhere, this window no longer has it and is not
  // told that it does.
  if (hwnd != 0 && focus_ == hwnd) SendMessage(hwnd, WM_SETFOCUS, static_cast<WParam>(old), 0);
  return old;
}

Hwnd WindowManager::SetActiveWindow(Hwnd hwnd) {
  if (hwnd != 0 && !Get(hwnd)) return 0;
  const Hwnd old = active_;
  active_ = hwnd;
  return old;
}

bool WindowManager::SetForegroundWindow(Hwnd hwnd) {
  if (!Get(hwnd)) return false;
  active_ = hwnd;
  return true;
}

bool WindowManager::InvalidateRect(Hwnd hwnd, bool) {
  Window* w = Get(hwnd);
  if (!w) return false;
  w->invalid = true;
  return true;
}

bool WindowManager::UpdateWindow(Hwnd hwnd) {
  Window* w = Get(hwnd);
  if (!w) return false;
  if (w->invalid && IsWindowVisible(hwnd)) {
    // Cleared before painting, so an InvalidateRect from within the paint handler stays noted for
    // the next update. A hidden window keeps its mark until it is updated while visible.
    w->invalid = false;
    SendMessage(hwnd, WM_ERASEBKGND);
    if (IsWindow(hwnd)) SendMessage(hwnd, WM_PAINT);
  }
  return true;
}

LResult WindowManager::SendMessage(Hwnd hwnd, std::uint32_t msg, WParam wParam, LParam lParam) {
  Window* w = Get(hwnd);
  if (!w) return 0;
  if (w->control) {
    // A built-in control sees its messages first; it may destroy its window.
    bool handled = false;
    // Worked out before the call because the control may destroy the window and its class name
    // with it. Queries such as PBM_GETPOS lie outside this range, so reading a bar does not notify
    // watchers.
    const bool bar = msg > WM_USER && msg <= PBM_SETRANGE32 &&
                     ole::EqualsNoCase(w->className, kProgressBarClass);
    const LResult result = w->control->Handle(*this, hwnd, msg, wParam, lParam, handled);
    if (bar) Notify(hwnd);  // the bar moved or took another range
    if (handled) return result;
    if ((w = Get(hwnd)) == nullptr) return 0;
  }
  // Copy the procedure: the call may destroy the window.
  const WindowProc proc = w->proc;
  if (!proc) return DefWindowProc(hwnd, msg, wParam, lParam);
  return proc(hwnd, msg, wParam, lParam);
}

bool WindowManager::PostMessage(Hwnd hwnd, std::uint32_t msg, WParam wParam, LParam lParam) {
  // Handle 0 is accepted: such a message belongs to the thread, and DispatchMessage drops it.
  if (hwnd != 0 && !Get(hwnd)) return false;
  queue_.push_back(Msg{hwnd, msg, wParam, lParam});
  return true;
}

bool WindowManager::PeekMessage(Msg& msg, Hwnd filter, std::uint32_t removeFlag) {
  for (auto it = queue_.begin(); it != queue_.end(); ++it) {
    if (filter != 0 && it->hwnd != filter) continue;
    msg = *it;
    // The message was copied out above; without PM_REMOVE it stays and the next call finds it
    // again.
    if (removeFlag & PM_REMOVE) queue_.erase(it);
    return true;
  }
  return false;
}

// Only reports whether the message is a key-down; no character message is queued here.
bool WindowManager::TranslateMessage(const Msg& msg) { return msg.message == WM_KEYDOWN; }

LResult WindowManager::DispatchMessage(const Msg& msg) {
  if (msg.hwnd == 0) return 0;
  return SendMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

bool WindowManager::IsDialogMessage(Hwnd dialog, const Msg& msg) {
  if (!Get(dialog)) return false;
  bool ours = msg.hwnd == dialog;
  // Climbs through parents and owners, so messages for nested controls and for windows owned by
  // the dialog count as its own.
  for (Hwnd up = msg.hwnd; !ours && up != 0; up = GetParent(up)) ours = up == dialog;
  if (!ours) return false;
  if (msg.message == WM_KEYDOWN && msg.wParam == static_cast<WParam>(VK_ESCAPE)) {
    // Escape acts like the cancel button, whether or not the dialog has one; without it the handle
    // passed is 0.
    SendMessage(dialog, WM_COMMAND, IDCANCEL, static_cast<LParam>(GetDlgItem(dialog, IDCANCEL)));
    return true;
  }
  if (msg.message == WM_KEYDOWN && msg.wParam == static_cast<WParam>(VK_RETURN)) {
    // Enter presses the first default push button in z-order, or IDOK when there is none. The low
    // four style bits hold the button type.
    std::intptr_t id = IDOK;
    for (Hwnd child : Children(dialog)) {
      const Window* c = Get(child);
      if (c && ole::EqualsNoCase(c->className, "Button") && (c->style & 0xF) == BS_DEFPUSHBUTTON) {
        id = c->id;
        break;
      }
    }
    SendMessage(dialog, WM_COMMAND, static_cast<WParam>(id),
                static_cast<LParam>(GetDlgItem(dialog, id)));
    return true;
  }
  // True means the message has been dealt with, so a message loop must not dispatch it a second
  // time.
  DispatchMessage(msg);
  return true;
}

LResult WindowManager::DefWindowProc(Hwnd hwnd, std::uint32_t msg, WParam wParam, LParam lParam) {
  Window* w = Get(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_NCCREATE:
      // Creation needs this non-zero answer; CreateWindowEx takes 0 as a refusal.
      return 1;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SETTEXT:
      w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      return 1;
    case WM_GETTEXTLENGTH:
      return static_cast<LResult>(w->text.size());
    case WM_GETTEXT: {
      if (wParam == 0 || lParam == 0) return 0;
      // Leaves room for the closing zero: "Cancel" read into 4 bytes gives "Can" and answers 3.
      const std::size_t n = std::min<std::size_t>(w->text.size(), wParam - 1);
      char* out = reinterpret_cast<char*>(lParam);
      std::memcpy(out, w->text.data(), n);
      out[n] = '\0';
      return static_cast<LResult>(n);
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_SETCURSOR: {
      const WindowClass* cls = LookupClass(w->className, w->instance);
      if (cls && cls->cursor != 0) {
        cursor_ = cls->cursor;
        // Answers 1 when the class has a cursor of its own; otherwise the current cursor stays.
        return 1;
      }
      return 0;
    }
    case WM_SETFONT:
      w->font = static_cast<std::intptr_t>(wParam);
      return 0;
    case WM_GETFONT:
      return w->font;
    default:
      return 0;
  }
}

std::intptr_t WindowManager::LoadCursor(Instance instance, std::intptr_t id) const {
  if (instance != 0) return 0;  // no library carries cursors of its own
  return (id == IDC_ARROW || id == IDC_IBEAM || id == IDC_WAIT) ? id : 0;
}

std::intptr_t WindowManager::SetCursor(std::intptr_t cursor) {
  return std::exchange(cursor_, cursor);
}

bool WindowManager::GetCursorPos(Point& point) const {
  point = cursorPos_;
  return true;
}

bool WindowManager::SetCursorPos(std::int32_t x, std::int32_t y) {
  cursorPos_ = Point{x, y};
  return true;
}

Hwnd WindowManager::WindowFromPoint(Point screenPoint) const {
  // Deepest visible window under the point, front to back.
  std::function<Hwnd(const std::vector<Hwnd>&)> search =
      [&](const std::vector<Hwnd>& list) -> Hwnd {
    for (Hwnd h : list) {
      const Window* w = Get(h);
      Rect r;
      // Children are searched only inside a parent that contains the point, so a part of a child
      // that sticks out of its parent is not hit.
      if (!w || !w->Visible() || !GetWindowRect(h, r) || !r.Contains(screenPoint)) continue;
      const Hwnd inner = search(w->children);
      return inner != 0 ? inner : h;
    }
    return 0;
  };
  return search(topLevel_);
}

void WindowManager::UserResize(Hwnd hwnd, WParam edge, Rect screenRect) {
  if (!IsWindowVisible(hwnd)) return;
  // The handler gets the rectangle by address and may change it, for instance to hold a minimum
  // size; the values it leaves are applied below.
  SendMessage(hwnd, WM_SIZING, edge, reinterpret_cast<LParam>(&screenRect));
  Window* w = Get(hwnd);
  if (!w) return;
  Point corner{screenRect.left, screenRect.top};
  if (w->parent != 0) {
    // The rectangle is in screen coordinates, but a child is placed in its parent's client area.
    const Point origin = ClientOrigin(w->parent);
    corner.x -= origin.x;
    corner.y -= origin.y;
  }
  MoveWindow(hwnd, corner.x, corner.y, screenRect.Width(), screenRect.Height(), true);
}

Hwnd WindowManager::UserMoveMouse(Point screenPoint) {
  // Stored before WM_SETCURSOR goes out, so a handler calling GetCursorPos reads the new place.
  cursorPos_ = screenPoint;
  const Hwnd under = WindowFromPoint(screenPoint);
  if (under != 0) SendMessage(under, WM_SETCURSOR, static_cast<WParam>(under), 1 /* HTCLIENT */);
  return under;
}

std::int32_t WindowManager::GetSystemMetrics(int index) const {
  switch (index) {
    case SM_CXSCREEN:
      return screen_.WidthPixels();
    case SM_CYSCREEN:
      return screen_.HeightPixels();
    case SM_CYCAPTION:
      return kCaption;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return kBorder;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return kDialogFrame;
    case SM_CXFRAME:
    case SM_CYFRAME:
      return kFrame;
    case SM_CXEDGE:
    case SM_CYEDGE:
      return kEdge;
    default:
      return 0;
  }
}

}  // namespace forms

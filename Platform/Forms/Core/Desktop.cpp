/*
 * Holds the one desktop of the process and decides which form gets a key or a window message.
 * Forms report their loading, unloading and modal state here, and the lists kept from those
 * reports decide where the keyboard goes when a form leaves. Keys come in through the keyboard's
 * receiver and go to the active form, else to the host, else to the native focus window as posted
 * messages. DoEvents drains the posted messages and then paints.
 */
#include "Forms/Core/Desktop.h"

#include <algorithm>

#include "Forms/Core/Form.h"
#include "Forms/Core/UnansweredDriver.h"
#include "Forms/Windowing/ProgressLine.h"

namespace forms {

namespace {
std::unique_ptr<Desktop>& Slot() {
  static std::unique_ptr<Desktop> desktop;
  return desktop;
}

// The desktop that exists now; a plain pointer, so it can still be read
// after the slot above is destroyed at exit.
Desktop* gLive = nullptr;

// While CreateWindowEx is still running the form has not yet been recorded, so FormOfWindow finds
// nothing and early messages get default processing. Close, move and size stop here once the form
// is known.
LResult FormWindowProc(Hwnd hwnd, std::uint32_t msg, WParam wParam, LParam lParam) {
  Desktop& desktop = Desktop::Instance();
  Form* form = desktop.FormOfWindow(hwnd);
  if (form) {
    switch (msg) {
      case WM_CLOSE:
        form->CloseFromWindow();
        return 0;
      case WM_MOVE:
      case WM_SIZE:
        form->WindowChanged();
        return 0;
      default:
        break;
    }
  }
  return desktop.Windows().DefWindowProc(hwnd, msg, wParam, lParam);
}
}  // namespace

Desktop& Desktop::Instance() {
  auto& slot = Slot();
  // The slot stays empty until the constructor returns, so nothing the constructor runs may call
  // Instance: it would start a second desktop.
  if (!slot) slot.reset(new Desktop());
  return *slot;
}

void Desktop::Reset() {
  auto& slot = Slot();
  // The old desktop's default instances go first, while it is still the one
  // their teardown talks to.
  if (slot) slot->defaults_.clear();
  // The new desktop is built before the old one is destroyed, so gLive already points at the new
  // one when the old destructor runs. That is why the destructor compares before it clears gLive.
  slot.reset(new Desktop());
}

Desktop* Desktop::Live() { return gLive; }

FormDesktop& FormDesktop::Instance() { return Desktop::Instance(); }

Desktop::Desktop()
    : windows_(screen_),
      gdi_(screen_, windows_),
      menus_(windows_, [this]() -> ModalDriver& { return Driver(); }),
      driver_(std::make_shared<UnansweredDriver>()) {
  gLive = this;
  windows_.Watch(std::make_unique<ProgressLine>());  // a progress dialog shows on a terminal
  WindowClass formClass;
  formClass.name = "FormsWindow";
  formClass.proc = FormWindowProc;
  formClass.background = 16;  // button face
  formClass.cursor = IDC_ARROW;
  windows_.RegisterClass(formClass);
  keyboard_.SetReceiver([this](const KeyMessage& m) { RouteKey(m); });
}

Desktop::~Desktop() {
  // Default instances may run their unload while the rest is still whole.
  defaults_.clear();
  if (gLive == this) gLive = nullptr;
}

Hwnd Desktop::ParentlessOwner() const {
  if (active_ && windows_.IsWindow(active_->hWnd())) return active_->hWnd();
  return HostWindow();
}

std::shared_ptr<ModalDriver> Desktop::SetDriver(std::shared_ptr<ModalDriver> driver) {
  std::shared_ptr<ModalDriver> old = driver_;
  driver_ = driver ? std::move(driver) : std::make_shared<UnansweredDriver>();
  return old;
}

Form* Desktop::FindForm(std::string_view name) const {
  for (auto it = loaded_.rbegin(); it != loaded_.rend(); ++it)
    if (ole::EqualsNoCase((*it)->Name(), name)) return *it;
  return nullptr;
}

Form* Desktop::FormOfWindow(Hwnd hwnd) const {
  auto it = formWindows_.find(hwnd);
  return it == formWindows_.end() ? nullptr : it->second;
}

void Desktop::FormLoaded(Form& form, Hwnd hwnd) {
  loaded_.push_back(&form);
  if (hwnd != 0) formWindows_[hwnd] = &form;
}

void Desktop::FormUnloaded(Form& form) {
  std::erase(loaded_, &form);
  std::erase_if(formWindows_, [&](const auto& entry) { return entry.second == &form; });
  std::erase(modal_, &form);
  if (active_ == &form) {
    // Cleared first, so ActivateForm does not send the departing form an ActivationChanged(false)
    // in the middle of its teardown.
    active_ = nullptr;
    ActivateForm(FallbackFrom(&form));
  }
}

Form* Desktop::FallbackFrom(const Form* leaving) const {
  for (auto it = modal_.rbegin(); it != modal_.rend(); ++it)
    if (*it != leaving && (*it)->Visible()) return *it;
  for (auto it = loaded_.rbegin(); it != loaded_.rend(); ++it)
    if (*it != leaving && (*it)->Visible()) return *it;
  return nullptr;
}

void Desktop::ActivateForm(Form* form) {
  Form* old = active_;
  if (old == form) return;
  active_ = form;
  if (old) old->ActivationChanged(false);
  // The old form's handlers may have activated yet another form; then this activation is out of
  // date and must not take the keyboard back.
  if (form && active_ == form) {
    windows_.SetActiveWindow(form->hWnd());
    form->ActivationChanged(true);
  }
}

void Desktop::PushModal(Form& form) { modal_.push_back(&form); }

void Desktop::PopModal(Form& form) {
  auto it = std::find(modal_.rbegin(), modal_.rend(), &form);
  if (it != modal_.rend()) modal_.erase(std::next(it).base());
  // A modal form that is still visible keeps the keyboard here; Form::Show hides it next, and Hide
  // hands the keyboard on.
  if (active_ == &form && !form.Visible()) ActivateForm(FallbackFrom(&form));
}

void Desktop::RouteKey(const KeyMessage& message) {
  // A key-down a form used itself (a default button, TAB) gives no character.
  if (message.kind == KeyMessage::Char && blockChar_) {
    blockChar_ = false;
    return;
  }
  blockChar_ = false;
  if (Form* form = active_) {
    const bool consumed = form->ReceiveKey(message);
    // Set after the form returns and kept on the desktop, so it holds even if the key closed the
    // form: Enter on a default button that unloads a dialog does not leave its character to the
    // form behind it.
    if (message.kind == KeyMessage::Down) blockChar_ = consumed;
    return;
  }
  if (hostKeys_) {
    hostKeys_(message);
    return;
  }
  PostToFocus(message);
}

void Desktop::PostToFocus(const KeyMessage& message) {
  if (Hwnd focus = windows_.GetFocus(); focus != 0) {
    const std::uint32_t msg = message.kind == KeyMessage::Down ? WM_KEYDOWN
                              : message.kind == KeyMessage::Up ? WM_KEYUP
                                                               : WM_CHAR;
    windows_.PostMessage(focus, msg, static_cast<WParam>(message.key), message.keyData);
  }
}

void Desktop::PaintPending() {
  std::vector<Hwnd> all;
  std::function<void(const std::vector<Hwnd>&)> collect = [&](const std::vector<Hwnd>& list) {
    for (Hwnd h : list) {
      all.push_back(h);
      collect(windows_.Children(h));
    }
  };
  collect(windows_.TopLevelWindows());
  for (Hwnd h : all) windows_.UpdateWindow(h);
}

void Desktop::DoEvents() {
  Msg msg;
  while (windows_.PeekMessage(msg, 0, PM_REMOVE)) {
    windows_.TranslateMessage(msg);
    windows_.DispatchMessage(msg);
  }
  PaintPending();
  Idle.Raise();
}

}  // namespace forms

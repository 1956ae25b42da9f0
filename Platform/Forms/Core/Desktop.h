// The headless desktop: the one screen, window manager, keyboard, clipboard
// and printer of the process, the loaded forms with the active one and the
// stack of modal forms, and the installed driver of modal moments. There is
// one desktop per process, as there is one screen; tests start from a fresh
// one with Reset (after releasing the forms they made).
#pragma once

#include <memory>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "Forms/Common/Clipboard.h"
#include "Forms/Common/Event.h"
#include "Forms/Common/Printer.h"
#include "Forms/Common/Screen.h"
#include "Forms/Core/FormDesktop.h"
#include "Forms/Core/ModalDriver.h"
#include "Forms/Core/NativeMenus.h"
#include "Forms/Windowing/Gdi.h"
#include "Forms/Windowing/Keyboard.h"
#include "Forms/Windowing/WindowManager.h"

namespace forms {

class Form;

class Desktop final : public FormDesktop {
 public:
  static Desktop& Instance();
  // The desktop while it exists, nullptr once it is gone at process exit:
  // an object that may outlive it (a host held by a library-wide reference)
  // leaves its windows alone then.
  static Desktop* Live();
  ~Desktop() override;
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;
  // Replaces the desktop by a fresh one: no windows, forms, hooks, clipboard
  // text or printer jobs, the default screen and the unanswering driver.
  static void Reset();

  Screen& GetScreen() override { return screen_; }
  WindowManager& Windows() override { return windows_; }
  Keyboard& Keys() override { return keyboard_; }
  Clipboard& GetClipboard() { return clipboard_; }
  Printer& GetPrinter() { return printer_; }
  Gdi& Graphics() override { return gdi_; }
  NativeMenus& Menus() { return menus_; }

  // The driver of modal moments; installing nullptr puts the unanswering one
  // back. Answers the driver it replaced.
  ModalDriver& Driver() override { return *driver_; }
  std::shared_ptr<ModalDriver> SetDriver(std::shared_ptr<ModalDriver> driver);

  // Loaded forms, in load order.
  const std::vector<Form*>& LoadedForms() const { return loaded_; }
  Form* FindForm(std::string_view name) const;  // the last loaded of that name, or nullptr
  Form* FormOfWindow(Hwnd hwnd) const;

  // The form that has the keyboard: the top modal form, else the form last
  // activated; nullptr while the host has the keyboard.
  Form* ActiveForm() const override { return active_; }
  void ActivateForm(Form* form) override;  // fires Deactivate/LostFocus and Activate/GotFocus
  void ActivateHost() { ActivateForm(nullptr); }
  // The form that gets the keyboard when `leaving` goes: the top modal form,
  // else the last loaded visible form; nullptr: the host.
  Form* FallbackFrom(const Form* leaving) const override;
  Form* TopModal() const override { return modal_.empty() ? nullptr : modal_.back(); }
  std::size_t ModalDepth() const { return modal_.size(); }

  // The host application's main window, which the host names when it makes
  // it (0: none). ParentlessOwner is the owner the windowing layer finds for
  // a dialog created without a parent: the window of the form that has the
  // keyboard, else the host's main window while it exists, else none (0).
  void SetHostWindow(Hwnd hwnd) { hostWindow_ = hwnd; }
  Hwnd HostWindow() const { return windows_.IsWindow(hostWindow_) ? hostWindow_ : 0; }
  Hwnd ParentlessOwner() const;

  // Keys that no form takes go here (the host's windows); unset, they are
  // posted to the native focus window.
  void SetHostKeyReceiver(std::function<void(const KeyMessage&)> receiver) {
    hostKeys_ = std::move(receiver);
  }
  // Posts a key to the native focus window, where keys that neither a form
  // nor the host takes go.
  void PostToFocus(const KeyMessage& message);

  // Runs the posted messages and paints what waits to be painted, then
  // raises Idle once: what the host hears as "no events pending".
  void DoEvents();
  Event<> Idle;

  // The default instance of a form class: made on first use, kept until Reset.
  template <class T>
  std::shared_ptr<T> DefaultInstance();

  // Bookkeeping of the forms themselves.
  void FormLoaded(Form& form, Hwnd hwnd) override;
  void FormUnloaded(Form& form) override;
  void PushModal(Form& form) override;
  void PopModal(Form& form) override;

 private:
  Desktop();
  void RouteKey(const KeyMessage& message);
  void PaintPending();

  Screen screen_;
  WindowManager windows_;
  Keyboard keyboard_;
  Clipboard clipboard_;
  Printer printer_;
  Gdi gdi_;
  NativeMenus menus_;
  std::shared_ptr<ModalDriver> driver_;
  std::vector<Form*> loaded_;
  std::unordered_map<Hwnd, Form*> formWindows_;
  std::vector<Form*> modal_;
  Form* active_ = nullptr;
  std::function<void(const KeyMessage&)> hostKeys_;
  Hwnd hostWindow_ = 0;
  bool blockChar_ = false;
  std::unordered_map<std::type_index, std::shared_ptr<Form>> defaults_;
};

}  // namespace forms

#include "Forms/Core/Form.h"

namespace forms {
template <class T>
std::shared_ptr<T> Desktop::DefaultInstance() {
  auto& slot = defaults_[std::type_index(typeid(T))];
  if (!slot) slot = Form::New<T>();
  return std::static_pointer_cast<T>(slot);
}
}  // namespace forms

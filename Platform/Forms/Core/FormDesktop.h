// The desktop as a form reaches it: the screen, windows, graphics, keyboard
// and driver of modal moments, and the bookkeeping of loaded, modal and
// active forms. The desktop implements it; a form, which the desktop keeps
// and describes, reaches it through this interface and does not include it.
// Instance is the desktop's own (defined with it), so that a form made
// before anything else finds the one desktop of the process.
#pragma once

#include "Forms/Common/WindowDefs.h"

namespace forms {

class Form;
class Gdi;
class Keyboard;
class ModalDriver;
class Screen;
class WindowManager;

class FormDesktop {
 public:
  static FormDesktop& Instance();
  virtual ~FormDesktop() = default;

  virtual Screen& GetScreen() = 0;
  virtual WindowManager& Windows() = 0;
  virtual Keyboard& Keys() = 0;
  virtual Gdi& Graphics() = 0;
  virtual ModalDriver& Driver() = 0;

  virtual Form* ActiveForm() const = 0;
  virtual void ActivateForm(Form* form) = 0;
  virtual Form* FallbackFrom(const Form* leaving) const = 0;
  virtual Form* TopModal() const = 0;
  virtual void FormLoaded(Form& form, Hwnd hwnd) = 0;
  virtual void FormUnloaded(Form& form) = 0;
  virtual void PushModal(Form& form) = 0;
  virtual void PopModal(Form& form) = 0;
};

}  // namespace forms

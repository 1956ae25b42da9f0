// What a form asks of its default and cancel buttons: to give the part up
// when another button takes it, and the control ENTER or ESC presses. The
// command button (Intrinsic/) implements it, so that the form, below the
// controls, reaches its buttons without including them.
#pragma once

namespace forms {

class Control;

class FormButton {
 public:
  virtual ~FormButton() = default;
  virtual void ClearDefault() = 0;  // another button became the form's default button
  virtual void ClearCancel() = 0;   // another button became the form's cancel button
  virtual Control& ButtonControl() = 0;
};

}  // namespace forms

// What a control asks of the form that holds it: the form's state and its
// other controls, and word of what the control did to the form's focus, tab
// order and z-order. The form implements it, so that a control, which the
// form holds, does not include the form.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace forms {

class Control;

class ControlHost {
 public:
  virtual ~ControlHost() = default;
  virtual const std::string& Name() const = 0;
  virtual bool IsLoaded() const = 0;
  virtual bool Visible() const = 0;
  virtual bool Enabled() const = 0;
  virtual bool IsActive() const = 0;      // has the keyboard
  virtual bool AcceptsInput() const = 0;  // a person could act on the form now
  virtual const std::vector<std::shared_ptr<Control>>& Controls() const = 0;
  virtual Control* ActiveControl() const = 0;
  virtual void Focus(Control* target) = 0;
  virtual void ControlHidden(Control& control) = 0;  // a focused control was hidden or disabled
  virtual void SetTabIndex(Control& control, std::int16_t index) = 0;
  virtual std::int64_t TakeZ(bool front) = 0;  // the next z-order value at the front or back
};

}  // namespace forms

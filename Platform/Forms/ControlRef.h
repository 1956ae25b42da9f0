// ControlRef<T>: how a form class names one of its controls. Using it loads
// the form when it is not loaded (a form's controls exist only while it is
// loaded, and touching one loads the form, as the toolkit does), then finds
// the control by name. A form declares `ControlRef<TextBox> txtName{this,
// "txtName"};` and creates the control in Build with Add<TextBox>("txtName").
#pragma once

#include <memory>
#include <string>

#include "Forms/Core/Form.h"

namespace forms {

template <class T>
class ControlRef {
 public:
  ControlRef(Form* form, std::string name) : form_(form), name_(std::move(name)) {}

  T& Get() const { return form_->Get<T>(name_); }
  T* operator->() const { return &Get(); }
  T& operator*() const { return Get(); }
  // The control as the form holds it, for objects that keep it.
  std::shared_ptr<T> Ptr() const {
    T& c = Get();
    for (const auto& held : form_->Controls())
      if (held.get() == &c) return std::static_pointer_cast<T>(held);
    return nullptr;
  }
  const std::string& Name() const { return name_; }

 private:
  Form* form_;
  std::string name_;
};

}  // namespace forms

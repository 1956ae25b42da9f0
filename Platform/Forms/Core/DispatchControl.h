// DispatchControl<T>: a control kind that is also an automation object,
// callable late bound by member name or dispatch id through the table that
// T's static BuildDispatchTable fills. T names its kind in kTypeName.
#pragma once

#include <string>
#include <string_view>

#include "Automation/Dispatch.h"
#include "Forms/Core/Control.h"

namespace forms {

template <class T>
class DispatchControl : public Control, public ole::Dispatchable<T> {
 public:
  std::string_view Kind() const override { return T::kTypeName; }
  std::string TypeName() const override { return std::string(T::kTypeName); }
  ole::DispatchPtr AsDispatch() override { return this->shared_from_this(); }

 protected:
  DispatchControl(std::string name, std::int16_t index) : Control(std::move(name), index) {}
};

}  // namespace forms

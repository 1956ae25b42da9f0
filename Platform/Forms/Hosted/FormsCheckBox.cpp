/*
 * A toggle by a person checks the lock, flips the value and then raises the change event, while
 * puts through the dispatch table set the field silently.
 */
#include "Forms/Hosted/FormsCheckBox.h"

namespace forms {

void FormsCheckBox::UserToggle() {
  RequireEditable("toggle");
  value_ = !value_;
  RaiseChange();
}

void FormsCheckBox::BuildDispatchTable(ole::DispatchTable<FormsCheckBox>& t) {
  using ole::Variant;
  using Args = std::span<Variant>;
  // The getter gives an Int32, so a ticked box reads as 1 and not as Automation's True, which is
  // -1.
  t.Property(
      "Value", [](FormsCheckBox& c, Args) { return Variant(std::int32_t{c.Value() ? 1 : 0}); },
      [](FormsCheckBox& c, Args, const Variant& v) { c.Value(v.ToBool()); }, ole::kDispIdValue);
  t.Property(
      "Caption", [](FormsCheckBox& c, Args) { return Variant(c.Caption()); },
      [](FormsCheckBox& c, Args, const Variant& v) { c.Caption(v.ToText()); });
  AddLookMembers(t);
  t.Method("UserToggle", [](FormsCheckBox& c, Args) {
    c.UserToggle();
    return Variant();
  });
}

}  // namespace forms

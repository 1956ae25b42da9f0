/*
 * Holds a plain string that code can put silently and that a person can replace unless the control
 * is locked. The person's route stores the text before raising the change event, so a sink that
 * reads the control sees the new text.
 */
#include "Forms/Hosted/FormsTextBox.h"

namespace forms {

void FormsTextBox::UserType(std::string_view text) {
  RequireEditable("type into");
  text_ = std::string(text);
  RaiseChange();
}

void FormsTextBox::BuildDispatchTable(ole::DispatchTable<FormsTextBox>& t) {
  using ole::Variant;
  using Args = std::span<Variant>;
  // Value and Text are two names for the same string; Value carries the default-member id.
  t.Property(
      "Value", [](FormsTextBox& c, Args) { return Variant(c.Text()); },
      [](FormsTextBox& c, Args, const Variant& v) { c.Text(v.ToText()); }, ole::kDispIdValue);
  t.Property(
      "Text", [](FormsTextBox& c, Args) { return Variant(c.Text()); },
      [](FormsTextBox& c, Args, const Variant& v) { c.Text(v.ToText()); });
  t.Property(
      "MultiLine", [](FormsTextBox& c, Args) { return Variant(c.MultiLine()); },
      [](FormsTextBox& c, Args, const Variant& v) { c.MultiLine(v.ToBool()); });
  AddLookMembers(t);
  t.Method("UserType", [](FormsTextBox& c, Args a) {
    ole::RequireArgs(a, 1);
    c.UserType(a[0].ToText());
    return Variant();
  });
}

}  // namespace forms

/*
 * Clicks, the space key and puts by code all end in the Value setter, which checks the range,
 * ignores an unchanged value and raises Click after storing the new one.
 */
#include "Forms/Intrinsic/CheckBox.h"

#include "Forms/Common/Quote.h"
#include "Forms/Common/ToolkitErrors.h"

namespace forms {

void CheckBox::Value(std::int16_t value) {
  if (value < vbUnchecked || value > vbGrayed)
    ole::Raise(err::kInvalidPropertyValue, "forms::CheckBox::Value", "Invalid property value");
  // A handler that puts the same value again stops here instead of raising Click endlessly.
  if (value == value_) return;
  value_ = value;
  Click.Raise();
}

// A greyed box becomes ticked, so clicks go 2, 1, 0, 1 and never return to grey.
void CheckBox::OnUserClick() { Value(value_ == vbChecked ? vbUnchecked : vbChecked); }

void CheckBox::DefaultKeyPress(std::int32_t keyAscii) {
  if (keyAscii == ' ') OnUserClick();
}

std::string CheckBox::DescribeState() const {
  return "caption=" + Quote(Caption()) + " value=" + std::to_string(value_);
}

void CheckBox::BuildDispatchTable(ole::DispatchTable<CheckBox>& t) {
  using ole::Variant;
  using Args = std::span<Variant>;
  AddCommonMembers(t);
  t.Property(
      "Caption", [](CheckBox& c, Args) { return Variant(c.Caption()); },
      [](CheckBox& c, Args, const Variant& v) { c.Caption(v.ToString()); });
  t.Property(
      "Value", [](CheckBox& c, Args) { return Variant(c.Value()); },
      [](CheckBox& c, Args, const Variant& v) { c.Value(v.ToInt16()); }, ole::kDispIdValue);
}

}  // namespace forms

/*
 * Keeps at most one button chosen per container as choices are made, by clearing the siblings
 * whenever a button is set. Clicks, the space bar and automation all go through Value.
 */
#include "Forms/Intrinsic/OptionButton.h"

#include "Forms/Common/Quote.h"
#include "Forms/Core/Form.h"

namespace forms {

void OptionButton::Value(bool chosen) {
  if (!chosen) {
    value_ = false;
    return;
  }
  // Choosing a chosen button again raises no second Click.
  if (value_) return;
  value_ = true;
  if (Form* form = Parent()) {
    for (const auto& c : form->Controls()) {
      auto* other = dynamic_cast<OptionButton*>(c.get());
      // Writing the sibling's field directly keeps it silent. This happens before Click, so
      // handlers already see a single choice.
      if (other && other != this && other->Container() == Container()) other->value_ = false;
    }
  }
  Click.Raise();
}

void OptionButton::DefaultKeyPress(std::int32_t keyAscii) {
  if (keyAscii == ' ') Value(true);
}

std::string OptionButton::DescribeState() const {
  return "caption=" + Quote(caption_) + (value_ ? " chosen" : "");
}

void OptionButton::BuildDispatchTable(ole::DispatchTable<OptionButton>& t) {
  using ole::Variant;
  using Args = std::span<Variant>;
  AddCommonMembers(t);
  t.Property(
      "Caption", [](OptionButton& c, Args) { return Variant(c.Caption()); },
      [](OptionButton& c, Args, const Variant& v) { c.Caption(v.ToString()); });
  t.Property(
      "Value", [](OptionButton& c, Args) { return Variant(c.Value()); },
      [](OptionButton& c, Args, const Variant& v) { c.Value(v.ToBool()); }, ole::kDispIdValue);
}

}  // namespace forms

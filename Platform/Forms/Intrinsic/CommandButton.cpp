/*
 * Turns key presses and puts of Value into Click events, and keeps the default and cancel flags in
 * agreement with the parent form. The button stores its own flag first and then tells the form,
 * which can clear the flag on another button through ClearDefault or ClearCancel.
 */
#include "Forms/Intrinsic/CommandButton.h"

#include "Forms/Common/Quote.h"
#include "Forms/Common/ToolkitErrors.h"
#include "Forms/Core/Form.h"

namespace forms {

void CommandButton::Default(bool on) {
  default_ = on;
  // Without a parent only the flag is stored, and no form is told.
  if (Parent()) Parent()->DefaultChanged(*this, on);
}

void CommandButton::Cancel(bool on) {
  cancel_ = on;
  if (Parent()) Parent()->CancelChanged(*this, on);
}

void CommandButton::Style(std::int16_t style) {
  if (style < 0 || style > 1)
    ole::Raise(err::kInvalidPropertyValue, "forms::CommandButton::Style", "Invalid property value");
  style_ = style;
}

void CommandButton::Value(bool pressed) {
  // Putting False does nothing, since a button has no pressed state to release.
  if (pressed) Click.Raise();
}

bool CommandButton::DefaultKeyDown(std::int16_t keyCode, std::int16_t) {
  // Other keys return false and stay unhandled.
  if (keyCode != VK_RETURN && keyCode != VK_SPACE) return false;
  Click.Raise();
  return true;
}

std::string CommandButton::DescribeState() const {
  std::string text = "caption=" + Quote(caption_);
  if (style_ == 1) text += " picture=" + picture_.Describe();
  if (default_) text += " default";
  if (cancel_) text += " cancel";
  return text;
}

void CommandButton::BuildDispatchTable(ole::DispatchTable<CommandButton>& t) {
  using ole::Variant;
  using Args = std::span<Variant>;
  AddCommonMembers(t);
  t.Property(
      "Caption", [](CommandButton& c, Args) { return Variant(c.Caption()); },
      [](CommandButton& c, Args, const Variant& v) { c.Caption(v.ToString()); });
  t.Property(
      "Default", [](CommandButton& c, Args) { return Variant(c.Default()); },
      [](CommandButton& c, Args, const Variant& v) { c.Default(v.ToBool()); });
  t.Property(
      "Cancel", [](CommandButton& c, Args) { return Variant(c.Cancel()); },
      [](CommandButton& c, Args, const Variant& v) { c.Cancel(v.ToBool()); });
  // Reads are False even right after a put of True, as a press is momentary.
  t.Property(
      "Value", [](CommandButton&, Args) { return Variant(false); },
      [](CommandButton& c, Args, const Variant& v) { c.Value(v.ToBool()); }, ole::kDispIdValue);
}

}  // namespace forms

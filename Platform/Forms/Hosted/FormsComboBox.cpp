/*
 * Keeps text and list index in step: putting a text looks up its index, and putting an index
 * copies that entry's text. Puts by code stop there and raise no change event. The methods for a
 * person's actions check the lock, reuse those setters and then raise the event, so sinks already
 * see the new state.
 */
#include "Forms/Hosted/FormsComboBox.h"

namespace forms {

namespace {
[[noreturn]] void RaiseValue(const char* source) {
  ole::Raise(err::kInvalidPropertyValue, source, "Invalid property value");
}
}  // namespace

// Compares exactly, letter case included, and returns the first of several equal entries. The
// 16-bit cast fits because AddItem stops at 32767 entries, which makes 32766 the highest index.
std::int16_t FormsComboBox::Find(std::string_view text) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i] == text) return static_cast<std::int16_t>(i);
  return -1;
}

void FormsComboBox::Text(std::string_view text) {
  const std::int16_t found = Find(text);
  // Empty text is let through in a drop-down list so that the selection can be cleared. The test
  // comes before both assignments, so a rejected put changes nothing.
  if (found < 0 && style_ == kStyleDropDownList && !text.empty())
    RaiseValue("Forms.ComboBox.1 Text");
  text_ = std::string(text);
  listIndex_ = found;
}

void FormsComboBox::ListIndex(std::int16_t index) {
  // With three entries, -1 to 2 pass and 3 raises.
  if (index < -1 || index >= ListCount()) RaiseValue("Forms.ComboBox.1 ListIndex");
  listIndex_ = index;
  text_ = index >= 0 ? items_[static_cast<std::size_t>(index)] : std::string();
}

void FormsComboBox::Style(std::int32_t style) {
  if (style != kStyleDropDownCombo && style != kStyleDropDownList)
    RaiseValue("Forms.ComboBox.1 Style");
  style_ = style;
}

void FormsComboBox::AddItem(std::string_view item) {
  // ListCount is a signed 16-bit number, so one entry more would turn it negative.
  if (items_.size() >= 32767) ole::Raise(ole::rt::kOverflow, "Forms.ComboBox.1 AddItem");
  items_.emplace_back(item);
}

void FormsComboBox::Clear() {
  items_.clear();
  listIndex_ = -1;
  text_.clear();
}

void FormsComboBox::UserPick(std::int16_t index) {
  RequireEditable("choose from");
  // Stricter than ListIndex: -1 clears the selection by code, but a person cannot choose it.
  if (index < 0 || index >= ListCount())
    ole::Raise(err::kRefused, "Forms.ComboBox.1", "The list has no entry " + std::to_string(index));
  ListIndex(index);
  RaiseChange();
}

void FormsComboBox::UserPick(std::string_view text) {
  const std::int16_t found = Find(text);
  if (found < 0)
    ole::Raise(err::kRefused, "Forms.ComboBox.1",
               "The list has no entry " + Quote(text) + "; it holds " + QuoteList(items_));
  // The lock is checked only in the index overload, so an unknown text on a locked control reports
  // the missing entry first.
  UserPick(found);
}

void FormsComboBox::UserType(std::string_view text) {
  RequireEditable("type into");
  // Needed because the Text setter accepts an entry's text in this style too.
  if (style_ == kStyleDropDownList)
    ole::Raise(err::kRefused, "Forms.ComboBox.1", "A drop-down list takes no typing");
  Text(text);
  RaiseChange();
}

std::string FormsComboBox::DescribeValue() const {
  return "text=" + Quote(text_) + " index=" + std::to_string(listIndex_) +
         " items=" + QuoteList(items_);
}

void FormsComboBox::BuildDispatchTable(ole::DispatchTable<FormsComboBox>& t) {
  using ole::Variant;
  using Args = std::span<Variant>;
  using C = FormsComboBox;
  t.Property(
      "Value", [](C& c, Args) { return Variant(c.Text()); },
      [](C& c, Args, const Variant& v) { c.Text(v.ToText()); }, ole::kDispIdValue);
  t.Property(
      "Text", [](C& c, Args) { return Variant(c.Text()); },
      [](C& c, Args, const Variant& v) { c.Text(v.ToText()); });
  t.Property(
      "ListIndex", [](C& c, Args) { return Variant(c.ListIndex()); },
      [](C& c, Args, const Variant& v) { c.ListIndex(v.ToInt16()); });
  t.Property("ListCount", [](C& c, Args) { return Variant(c.ListCount()); });
  t.Property(
      "Style", [](C& c, Args) { return Variant(c.Style()); },
      [](C& c, Args, const Variant& v) { c.Style(v.ToInt32()); }, kDispIdListStyle);
  t.Method("AddItem", [](C& c, Args a) {
    ole::RequireArgs(a, 1);
    c.AddItem(a[0].ToText());
    return Variant();
  });
  t.Method("Clear", [](C& c, Args) {
    c.Clear();
    return Variant();
  });
  AddLookMembers(t);
  t.Method("UserPick", [](C& c, Args a) {
    ole::RequireArgs(a, 1);
    // The argument's type decides: the string "2" looks for an entry reading 2, the number 2 picks
    // the third entry.
    if (a[0].IsString())
      c.UserPick(std::string_view(*a[0].StringIf()));
    else
      c.UserPick(a[0].ToInt16());
    return Variant();
  });
  t.Method("UserType", [](C& c, Args a) {
    ole::RequireArgs(a, 1);
    c.UserType(a[0].ToText());
    return Variant();
  });
}

}  // namespace forms

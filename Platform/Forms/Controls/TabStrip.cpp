/*
 * Holds an ordered list of tabs and a 1-based selection that is 0 exactly when the list is empty.
 * Adding, removing and clearing tabs adjust the selection silently. A person's click, the arrow
 * keys and dispatch writes all end in the SelectedIndex setter, the one place that raises Click.
 */
#include "Forms/Controls/TabStrip.h"

#include "Forms/Common/Quote.h"
#include "Forms/Common/ToolkitErrors.h"
#include "Forms/Core/Form.h"

namespace forms {

void TabStrip::CheckIndex(std::int32_t index, const char* source) const {
  if (index < 1 || index > TabCount())
    ole::Raise(err::kInvalidArrayIndex, source, "Invalid property array index");
}

std::int32_t TabStrip::AddTab(std::string_view caption, std::string_view key,
                              std::optional<std::int32_t> index) {
  // Empty keys are exempt, so several tabs may go without one.
  if (!key.empty() && IndexOf(key) != 0)
    ole::Raise(err::kKeyNotUnique, "forms::TabStrip::AddTab", "Key is not unique in collection");
  const std::int32_t at = index.value_or(TabCount() + 1);
  // One past the end is allowed here, unlike in CheckIndex: with three tabs, 4 appends.
  if (at < 1 || at > TabCount() + 1)
    ole::Raise(err::kInvalidArrayIndex, "forms::TabStrip::AddTab", "Invalid property array index");
  tabs_.insert(tabs_.begin() + (at - 1), Tab{std::string(caption), std::string(key), {}});
  // A tab inserted at or before the selected one pushes it right, so the selection follows: with
  // tab 2 selected, adding at 2 makes it 3.
  if (selected_ == 0)
    selected_ = 1;  // the first tab is selected from the start
  else if (at <= selected_)
    ++selected_;
  return at;
}

void TabStrip::RemoveTab(std::int32_t index) {
  CheckIndex(index, "forms::TabStrip::RemoveTab");
  tabs_.erase(tabs_.begin() + (index - 1));
  // Removing the last tab while it is selected selects its left neighbour, or 0 when none remain.
  // Removing the selected tab elsewhere leaves the number alone, so the tab that slides into its
  // place becomes selected.
  if (selected_ > TabCount())
    selected_ = TabCount();
  else if (index < selected_)
    --selected_;
}

void TabStrip::ClearTabs() {
  tabs_.clear();
  selected_ = 0;
}

const TabStrip::Tab& TabStrip::TabAt(std::int32_t index) const {
  CheckIndex(index, "forms::TabStrip::TabAt");
  // The reference lasts only until tabs are added, removed or cleared, since the vector may move
  // or destroy its elements.
  return tabs_[static_cast<std::size_t>(index - 1)];
}

void TabStrip::Caption(std::int32_t index, std::string_view caption) {
  CheckIndex(index, "forms::TabStrip::Caption");
  tabs_[static_cast<std::size_t>(index - 1)].caption = std::string(caption);
}

std::int32_t TabStrip::IndexOf(std::string_view key) const {
  for (std::size_t i = 0; i < tabs_.size(); ++i)
    if (!key.empty() && tabs_[i].key == key) return static_cast<std::int32_t>(i + 1);
  return 0;
}

void TabStrip::SelectedIndex(std::int32_t index) {
  CheckIndex(index, "forms::TabStrip::SelectedIndex");
  // Selecting the current tab again raises no Click. For a real move selected_ is written first,
  // so handlers read the new index.
  if (index == selected_) return;
  selected_ = index;
  Click.Raise();
}

void TabStrip::UserClickTab(std::int32_t index) {
  RequireUsable("click a tab of");
  if (index < 1 || index > TabCount())
    ole::Raise(err::kRefused, "forms::TabStrip",
               "'" + QualifiedName() + "' has no tab " + std::to_string(index));
  Parent()->Focus(this);
  // The focus may stay with another control, and then the click must not change the tab.
  if (!HasFocus()) return;
  SelectedIndex(index);
}

// Answers true only when the selection moved; Right on the last tab and Left on the first are left
// unhandled.
bool TabStrip::DefaultKeyDown(std::int16_t keyCode, std::int16_t) {
  if (keyCode == VK_RIGHT && selected_ < TabCount()) {
    SelectedIndex(selected_ + 1);
    return true;
  }
  if (keyCode == VK_LEFT && selected_ > 1) {
    SelectedIndex(selected_ - 1);
    return true;
  }
  return false;
}

std::string TabStrip::DescribeState() const {
  std::string state = "tabs=[";
  for (std::size_t i = 0; i < tabs_.size(); ++i) {
    if (i) state += ", ";
    if (static_cast<std::int32_t>(i + 1) == selected_) state += "*";
    state += Quote(tabs_[i].caption);
  }
  return state + "]";
}

void TabStrip::BuildDispatchTable(ole::DispatchTable<TabStrip>& t) {
  using ole::Variant;
  using Args = std::span<Variant>;
  AddCommonMembers(t);
  t.Property(
      "SelectedIndex", [](TabStrip& c, Args) { return Variant(c.SelectedIndex()); },
      [](TabStrip& c, Args, const Variant& v) { c.SelectedIndex(v.ToInt32()); });
  t.Property("ClientLeft", [](TabStrip& c, Args) { return Variant(c.ClientLeft()); });
  t.Property("ClientTop", [](TabStrip& c, Args) { return Variant(c.ClientTop()); });
  t.Property("ClientWidth", [](TabStrip& c, Args) { return Variant(c.ClientWidth()); });
  t.Property("ClientHeight", [](TabStrip& c, Args) { return Variant(c.ClientHeight()); });
  t.Method("UserClickTab", [](TabStrip& c, Args a) {
    ole::RequireArgs(a, 1);
    c.UserClickTab(a[0].ToInt32());
    return Variant();
  });
}

}  // namespace forms

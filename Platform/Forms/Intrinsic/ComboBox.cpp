/*
 * Selection changes from ListIndex, from Text in a drop-down list, from arrow keys, letters and
 * UserPick meet in Select, which updates index and text and raises Click. Editing the text takes
 * another route: the text changes, its index is looked up again and Change is raised. The open
 * state of the list is a separate flag that keys and UserPick switch.
 */
#include "Forms/Intrinsic/ComboBox.h"

#include "Forms/Common/Quote.h"
#include "Forms/Common/ToolkitErrors.h"
#include "Forms/Common/Utf8.h"
#include "Forms/Core/Desktop.h"
#include "Forms/Core/Form.h"

namespace forms {

void ComboBox::Style(std::int16_t style) {
  if (style < vbComboDropdown || style > vbComboDropdownList)
    ole::Raise(err::kInvalidPropertyValue, "forms::ComboBox::Style", "Invalid property value");
  style_ = style;
}

// A drop-down list may not show text without an entry behind it; the other styles keep the text as
// free text.
void ComboBox::CurrentRemoved() {
  if (style_ == vbComboDropdownList) text_.clear();
}

void ComboBox::Clear() {
  items_.Clear();
  listIndex_ = -1;
  text_.clear();
}

void ComboBox::Select(std::int16_t index) {
  // Stops repeated Click events when the index does not move.
  if (index == listIndex_) return;
  listIndex_ = index;
  // Going to -1 empties the text only in a drop-down list; the other styles keep what was typed.
  if (index >= 0)
    text_ = items_.Text(index);
  else if (style_ == vbComboDropdownList)
    text_.clear();
  Click.Raise();
}

void ComboBox::ListIndex(std::int16_t index) {
  if (index < -1 || index >= items_.Count())
    ole::Raise(err::kInvalidPropertyValue, "forms::ComboBox::ListIndex", "Invalid property value");
  Select(index);
}

void ComboBox::Text(std::string_view text) {
  if (style_ == vbComboDropdownList) {
    const std::int16_t found = items_.Find(text, false);
    if (found < 0)
      ole::Raise(err::kReadOnlyProperty, "forms::ComboBox::Text", "'Text' property is read-only");
    Select(found);
    return;
  }
  if (text == text_) return;
  text_ = std::string(text);
  // The index follows the text, and is -1 when no entry matches.
  listIndex_ = items_.Find(text_, true);
  Change.Raise();
}

void ComboBox::ShowDropDown() {
  droppedDown_ = true;
  DropDown.Raise();
}

bool ComboBox::DefaultKeyDown(std::int16_t keyCode, std::int16_t shift) {
  if ((keyCode == VK_DOWN && (shift & vbAltMask)) || keyCode == VK_F4) {
    if (droppedDown_)
      CloseList();
    else
      ShowDropDown();
    return true;
  }
  if (keyCode == VK_RETURN || keyCode == VK_ESCAPE) {
    // With the list closed, ENTER and ESC are reported as unhandled, so they are not used up here.
    if (!droppedDown_) return false;
    CloseList();
    return true;
  }
  const std::int16_t target = ArrowTarget(keyCode);
  if (target < 0) return false;
  Select(target);
  return true;
}

void ComboBox::DefaultKeyPress(std::int32_t keyAscii) {
  if (locked_ || !IsTextCharacter(keyAscii)) {
    // Code 8 is backspace, which removes the last character where typing is allowed.
    if (keyAscii == 8 && style_ != vbComboDropdownList && !locked_ && !text_.empty()) {
      // Counts code points, not bytes, so a two-byte UTF-8 letter is removed whole.
      const std::size_t chars = CodePointCount(text_);
      text_ = std::string(CharSlice(text_, 0, chars - 1));
      listIndex_ = items_.Find(text_, true);
      Change.Raise();
    }
    return;
  }
  if (style_ == vbComboDropdownList) {
    // A letter chooses the next entry that begins with it.
    if (keyAscii < 128) {
      // The search starts after the current entry, so repeating a letter steps on through entries
      // with that initial; from index 1 it starts at 2.
      const std::int16_t found = items_.FindInitial(static_cast<char>(keyAscii),
                                                    static_cast<std::int16_t>(listIndex_ + 1));
      if (found >= 0) Select(found);
    }
    return;
  }
  text_ += EncodeCodePoint(keyAscii);
  listIndex_ = items_.Find(text_, true);
  Change.Raise();
}

void ComboBox::UserPick(std::int16_t index) {
  RequireUsable("choose from");
  if (index < 0 || index >= items_.Count())
    ole::Raise(err::kRefused, "forms::ComboBox::UserPick",
               "'" + QualifiedName() + "' has no entry " + std::to_string(index));
  Parent()->Focus(this);
  // Focus handlers may refuse or move the focus, in which case nothing is chosen.
  if (!HasFocus()) return;
  if (style_ != vbComboSimple) ShowDropDown();
  // Click is raised while the list still counts as open; it closes afterwards.
  Select(index);
  CloseList();
}

void ComboBox::UserPick(std::string_view text) { UserPick(EntryForUser(text)); }

void ComboBox::UserType(std::string_view text) {
  RequireUsable("type into");
  Parent()->Focus(this);
  if (!HasFocus()) return;
  // The text goes in as key strokes rather than straight into the field, so each character passes
  // through the key handling.
  Desktop::Instance().Keys().TypeText(text);
}

std::string ComboBox::DescribeState() const {
  std::string state = "text=" + Quote(text_) + " index=" + std::to_string(listIndex_) +
                      " items=" + QuoteList(items_.Texts());
  if (droppedDown_) state += " open";
  return state;
}

void ComboBox::BuildDispatchTable(ole::DispatchTable<ComboBox>& t) {
  using ole::Variant;
  using Args = std::span<Variant>;
  AddCommonMembers(t);
  t.Property(
      "Text", [](ComboBox& c, Args) { return Variant(c.Text()); },
      [](ComboBox& c, Args, const Variant& v) { c.Text(v.ToText()); }, ole::kDispIdValue);
  AddListMembers(t);
  t.Method("UserPick", [](ComboBox& c, Args a) {
    ole::RequireArgs(a, 1);
    if (a[0].IsString())
      c.UserPick(std::string_view(*a[0].StringIf()));
    else
      c.UserPick(a[0].ToInt16());
    return Variant();
  });
  t.Method("UserType", [](ComboBox& c, Args a) {
    ole::RequireArgs(a, 1);
    c.UserType(a[0].ToText());
    return Variant();
  });
}

}  // namespace forms

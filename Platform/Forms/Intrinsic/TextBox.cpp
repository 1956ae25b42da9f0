/*
 * Keeps a text box's UTF-8 text together with a caret and selection counted in characters, and
 * applies edits from code and from the keyboard. Keys arrive at DefaultKeyDown and
 * DefaultKeyPress; edits that change the text end in SelText, which raises Change, while assigning
 * Text replaces everything directly. Locked and MaxLength are tested on the keyboard path, not in
 * the setters that code calls. UserType and UserReplace act as a person would: they secure the
 * focus first, then send keys through the desktop.
 */
#include "Forms/Intrinsic/TextBox.h"

#include <algorithm>

#include "Forms/Common/Quote.h"
#include "Forms/Common/ToolkitErrors.h"
#include "Forms/Common/Utf8.h"
#include "Forms/Core/Desktop.h"
#include "Forms/Core/Form.h"

namespace forms {

namespace {
// Counts code points, not bytes, to match the unit of selStart_, selLength_ and maxLength_.
std::int32_t Length(std::string_view text) {
  return static_cast<std::int32_t>(CodePointCount(text));
}
}  // namespace

void TextBox::Text(std::string_view text) {
  // The caret resets even when the same text is assigned and Change stays silent.
  selStart_ = 0;
  selLength_ = 0;
  if (text == text_) return;
  text_ = std::string(text);
  Change.Raise();
}

void TextBox::SelStart(std::int32_t start) {
  if (start < 0)
    ole::Raise(err::kInvalidPropertyValue, "forms::TextBox::SelStart", "Invalid property value");
  // In "abc" a start of 10 becomes 3, so the caret never lies beyond the text.
  selStart_ = std::min(start, Length(text_));
  selLength_ = 0;
}

void TextBox::SelLength(std::int32_t length) {
  if (length < 0)
    ole::Raise(err::kInvalidPropertyValue, "forms::TextBox::SelLength", "Invalid property value");
  // With five characters and the caret at 2, a length of 10 is cut to 3. This keeps selStart_ +
  // selLength_ within the text, which SelText relies on.
  selLength_ = std::min(length, Length(text_) - selStart_);
}

void TextBox::MaxLength(std::int32_t length) {
  if (length < 0)
    ole::Raise(err::kInvalidPropertyValue, "forms::TextBox::MaxLength", "Invalid property value");
  maxLength_ = length;
}

std::string TextBox::SelText() const {
  return std::string(
      CharSlice(text_, static_cast<std::size_t>(selStart_), static_cast<std::size_t>(selLength_)));
}

void TextBox::SelText(std::string_view text) {
  // Character positions must become byte offsets before cutting: in "añb", selecting the one
  // character at 1 gives bytes 1 to 3, because ñ takes two bytes in UTF-8.
  const std::size_t from = ByteOffset(text_, static_cast<std::size_t>(selStart_));
  const std::size_t to = ByteOffset(text_, static_cast<std::size_t>(selStart_ + selLength_));
  std::string changed = text_.substr(0, from) + std::string(text) + text_.substr(to);
  // Caret and text are both updated before Change is raised, so a handler reads the finished
  // state. Replacing a selection with identical text still moves the caret behind it.
  selStart_ += Length(text);
  selLength_ = 0;
  if (changed == text_) return;
  text_ = std::move(changed);
  Change.Raise();
}

void TextBox::ReplaceSelection(std::string_view text) {
  if (locked_) return;
  // Input that would exceed the limit is refused whole, not shortened. With a limit of 5, four
  // characters and one selected, "xy" fits (4 - 1 + 2 = 5) but "xyz" is dropped.
  if (maxLength_ > 0 && Length(text_) - selLength_ + Length(text) > maxLength_) return;
  SelText(text);
}

bool TextBox::DefaultKeyDown(std::int16_t keyCode, std::int16_t) {
  const std::int32_t length = Length(text_);
  switch (keyCode) {
    case VK_LEFT:
      // With a selection, the arrow only collapses it to the matching edge: start 2 and length 3
      // give 2 for Left and 5 for Right.
      selStart_ = selLength_ > 0 ? selStart_ : std::max(0, selStart_ - 1);
      selLength_ = 0;
      return true;
    case VK_RIGHT:
      selStart_ = selLength_ > 0 ? selStart_ + selLength_ : std::min(length, selStart_ + 1);
      selLength_ = 0;
      return true;
    case VK_HOME:
      selStart_ = 0;
      selLength_ = 0;
      return true;
    case VK_END:
      selStart_ = length;
      selLength_ = 0;
      return true;
    case VK_DELETE:
      if (locked_) return true;
      // Without a selection, Delete selects the character after the caret and lets SelText remove
      // it. At the end of the text nothing is selected, so no Change follows.
      if (selLength_ == 0 && selStart_ < length) selLength_ = 1;
      SelText("");
      return true;
    default:
      return false;
  }
}

void TextBox::DefaultKeyPress(std::int32_t keyAscii) {
  if (keyAscii == 8) {  // backspace
    if (locked_) return;
    // Backspace selects the character before the caret in the same way; at position 0 there is
    // none to take.
    if (selLength_ == 0 && selStart_ > 0) {
      --selStart_;
      selLength_ = 1;
    }
    SelText("");
    return;
  }
  if (keyAscii == 13) {
    // The line break counts as two characters against MaxLength; a single-line box ignores Enter.
    if (multiLine_) ReplaceSelection("\r\n");
    return;
  }
  if (!IsTextCharacter(keyAscii)) return;
  ReplaceSelection(EncodeCodePoint(keyAscii));
}

void TextBox::FocusForTyping() {
  RequireUsable("type into");
  Parent()->Focus(this);
  // Confirms that the focus really arrived, since the keys sent next go to the keyboard path and
  // not to this box directly.
  if (!Parent() || Parent()->ActiveControl() != this || !HasFocus())
    ole::Raise(err::kRefused, "forms::TextBox",
               "The focus did not reach '" + QualifiedName() + "'");
}

void TextBox::UserType(std::string_view text) {
  FocusForTyping();
  Desktop::Instance().Keys().TypeText(text);
}

void TextBox::UserReplace(std::string_view text) {
  FocusForTyping();
  // Selecting after the focus has moved keeps focus handlers from disturbing the selection. The
  // first accepted character then replaces everything and later ones follow the caret.
  selStart_ = 0;
  selLength_ = Length(text_);
  if (text.empty())
    Desktop::Instance().Keys().Press(VK_DELETE);
  else
    Desktop::Instance().Keys().TypeText(text);
}

std::string TextBox::DescribeState() const {
  std::string state = "text=" + Quote(text_);
  if (locked_) state += " locked";
  return state;
}

void TextBox::BuildDispatchTable(ole::DispatchTable<TextBox>& t) {
  using ole::Variant;
  using Args = std::span<Variant>;
  AddCommonMembers(t);
  // The value id makes Text the default member, the one used when a caller names no property.
  t.Property(
      "Text", [](TextBox& c, Args) { return Variant(c.Text()); },
      [](TextBox& c, Args, const Variant& v) { c.Text(v.ToText()); }, ole::kDispIdValue);
  t.Property(
      "SelStart", [](TextBox& c, Args) { return Variant(c.SelStart()); },
      [](TextBox& c, Args, const Variant& v) { c.SelStart(v.ToInt32()); });
  t.Property(
      "SelLength", [](TextBox& c, Args) { return Variant(c.SelLength()); },
      [](TextBox& c, Args, const Variant& v) { c.SelLength(v.ToInt32()); });
  t.Property(
      "SelText", [](TextBox& c, Args) { return Variant(c.SelText()); },
      [](TextBox& c, Args, const Variant& v) { c.SelText(v.ToText()); });
  t.Property(
      "Locked", [](TextBox& c, Args) { return Variant(c.Locked()); },
      [](TextBox& c, Args, const Variant& v) { c.Locked(v.ToBool()); });
  t.Method("UserType", [](TextBox& c, Args a) {
    ole::RequireArgs(a, 1);
    c.UserType(a[0].ToText());
    return Variant();
  });
  t.Method("UserReplace", [](TextBox& c, Args a) {
    ole::RequireArgs(a, 1);
    c.UserReplace(a[0].ToText());
    return Variant();
  });
  t.Property(
      "MaxLength", [](TextBox& c, Args) { return Variant(c.MaxLength()); },
      [](TextBox& c, Args, const Variant& v) { c.MaxLength(v.ToInt32()); });
}

}  // namespace forms

// A text box. Any change of its text, by code (Text, SelText) or by typing,
// raises Change once the new text is in place; putting the same text again
// raises nothing. Selection positions and lengths count characters.
#pragma once

#include "Forms/Core/DispatchControl.h"

namespace forms {

class TextBox : public DispatchControl<TextBox> {
 public:
  static constexpr std::string_view kTypeName = "TextBox";
  TextBox(std::string name, std::int16_t index) : DispatchControl(std::move(name), index) {
    BackColor(kSysWindowBackground);
    ForeColor(kSysWindowText);
  }

  const std::string& Text() const { return text_; }
  void Text(std::string_view text);  // the caret goes to the start
  std::int32_t SelStart() const { return selStart_; }
  void SelStart(std::int32_t start);  // past the end: the end; the selection collapses
  std::int32_t SelLength() const { return selLength_; }
  void SelLength(std::int32_t length);  // cut at the end of the text
  std::string SelText() const;
  void SelText(std::string_view text);  // replaces the selection; the caret follows the new text
  bool MultiLine() const { return multiLine_; }
  void MultiLine(bool on) { multiLine_ = on; }
  std::int16_t ScrollBars() const {
    return scrollBars_;
  }  // 0 none, 1 horizontal, 2 vertical, 3 both
  void ScrollBars(std::int16_t bars) { scrollBars_ = bars; }
  bool Locked() const { return locked_; }  // typing changes nothing
  void Locked(bool on) { locked_ = on; }
  std::int32_t MaxLength() const { return maxLength_; }  // 0: no limit; limits typing only
  void MaxLength(std::int32_t length);
  bool HideSelection() const { return hideSelection_; }
  void HideSelection(bool on) { hideSelection_ = on; }
  std::int16_t Alignment() const { return alignment_; }
  void Alignment(std::int16_t alignment) { alignment_ = alignment; }

  Event<> Change;

  // A person types text at the caret (focusing the box first), key by key
  // through the keyboard path.
  void UserType(std::string_view text);
  // A person selects everything in the box and types the text over it
  // (an empty text: deletes it).
  void UserReplace(std::string_view text);

  static void BuildDispatchTable(ole::DispatchTable<TextBox>& t);

 protected:
  bool DefaultKeyDown(std::int16_t keyCode, std::int16_t shift) override;
  void DefaultKeyPress(std::int32_t keyAscii) override;
  std::string DescribeState() const override;

 private:
  void ReplaceSelection(std::string_view text);  // as typing does, raising Change
  void FocusForTyping();

  std::string text_;
  std::int32_t selStart_ = 0;
  std::int32_t selLength_ = 0;
  bool multiLine_ = false;
  std::int16_t scrollBars_ = 0;
  bool locked_ = false;
  std::int32_t maxLength_ = 0;
  bool hideSelection_ = true;
  std::int16_t alignment_ = 0;
};

}  // namespace forms

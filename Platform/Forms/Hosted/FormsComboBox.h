// The combo box placed over a host window ("Forms.ComboBox.1"). Style 2
// (dispatch id 308) allows choosing from the list only.
#pragma once

#include <vector>

#include "Forms/Hosted/HostedControl.h"

namespace forms {

class FormsComboBox : public HostedControl<FormsComboBox> {
 public:
  static constexpr std::string_view kTypeName = "ComboBox";
  static constexpr std::string_view kProgId = "Forms.ComboBox.1";
  static constexpr std::string_view kEventsId = "{8BD21D32-EC42-11CE-9E0D-00AA006002F3}";
  static constexpr std::int32_t kStyleDropDownCombo = 0;
  static constexpr std::int32_t kStyleDropDownList = 2;

  FormsComboBox() : HostedControl(kEventsId) {}

  const std::string& Text() const { return text_; }
  // Any text in a drop-down combo; a list entry's text only in a drop-down
  // list (380 otherwise). The index follows the entry the text names.
  void Text(std::string_view text);
  std::int16_t ListIndex() const { return listIndex_; }
  void ListIndex(std::int16_t index);  // -1 none; raises 380 outside the list
  std::int32_t Style() const { return style_; }
  void Style(std::int32_t style);
  void AddItem(std::string_view item);
  void Clear();
  std::int16_t ListCount() const { return static_cast<std::int16_t>(items_.size()); }
  const std::vector<std::string>& Items() const { return items_; }

  // A person chooses an entry, or types into a drop-down combo; each raises
  // the change event.
  void UserPick(std::int16_t index);
  void UserPick(std::string_view text);
  void UserType(std::string_view text);

  std::string DescribeValue() const;
  static void BuildDispatchTable(ole::DispatchTable<FormsComboBox>& t);

 private:
  std::int16_t Find(std::string_view text) const;

  std::string text_;
  std::int16_t listIndex_ = -1;
  std::int32_t style_ = kStyleDropDownCombo;
  std::vector<std::string> items_;
};

}  // namespace forms

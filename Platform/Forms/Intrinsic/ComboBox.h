// A combo box: a drop-down combo (Style 0, typing allowed), a simple combo
// (1) or a drop-down list (2, choosing only). Changing the selection, by
// code (ListIndex, or Text naming an entry of a list) or by a person, raises
// Click before the put returns; setting the index it already has raises
// nothing. Typing into a drop-down combo raises Change.
#pragma once

#include <optional>

#include "Forms/Intrinsic/ListControl.h"

namespace forms {

enum ComboStyle : std::int16_t { vbComboDropdown = 0, vbComboSimple = 1, vbComboDropdownList = 2 };

class ComboBox : public ListControl<ComboBox> {
 public:
  static constexpr std::string_view kTypeName = "ComboBox";
  ComboBox(std::string name, std::int16_t index) : ListControl(std::move(name), index) {}

  std::int16_t Style() const { return style_; }
  void Style(std::int16_t style);
  bool Locked() const { return locked_; }
  void Locked(bool on) { locked_ = on; }

  void Clear();
  using ListControl::ListIndex;
  void ListIndex(std::int16_t index);  // -1 none; raises 380 outside -1..ListCount-1
  const std::string& Text() const { return text_; }
  // A drop-down list selects the entry of that text (letter case ignored)
  // and raises 383 when there is none; the other styles take any text.
  void Text(std::string_view text);

  // Opens the list as Alt+Down would (raises DropDown); CloseList shuts it.
  void ShowDropDown();
  void CloseList() { droppedDown_ = false; }
  bool DroppedDown() const { return droppedDown_; }

  Event<> Change;
  Event<> DropDown;

  // A person opens the list and chooses an entry (by index or by its text).
  void UserPick(std::int16_t index);
  void UserPick(std::string_view text);
  // A person types into a drop-down combo.
  void UserType(std::string_view text);

  static void BuildDispatchTable(ole::DispatchTable<ComboBox>& t);

 protected:
  bool DefaultKeyDown(std::int16_t keyCode, std::int16_t shift) override;
  void DefaultKeyPress(std::int32_t keyAscii) override;
  std::string DescribeState() const override;
  void CurrentRemoved() override;
  void CurrentRenamed() override { text_ = items_.Text(listIndex_); }

 private:
  void Select(std::int16_t index);  // changes the selection and raises Click when it moved

  std::int16_t style_ = vbComboDropdown;
  bool locked_ = false;
  bool droppedDown_ = false;
  std::string text_;
};

}  // namespace forms

// A list box: single selection, multi-selection (simple or extended), or a
// check box per entry (Style 1, where Selected(i) is the check mark).
// Changing ListIndex raises Click; a check mark changed by code or by a
// person raises ItemCheck(index); selecting in a multi-select list raises
// Click.
#pragma once

#include <optional>

#include "Forms/Intrinsic/ListControl.h"

namespace forms {

enum ListBoxStyle : std::int16_t { vbListBoxStandard = 0, vbListBoxCheckbox = 1 };
enum MultiSelect : std::int16_t {
  vbMultiSelectNone = 0,
  vbMultiSelectSimple = 1,
  vbMultiSelectExtended = 2
};

class ListBox : public ListControl<ListBox> {
 public:
  static constexpr std::string_view kTypeName = "ListBox";
  ListBox(std::string name, std::int16_t index) : ListControl(std::move(name), index) {}

  std::int16_t Style() const { return style_; }
  void Style(std::int16_t style);
  std::int16_t MultiSelect() const { return multiSelect_; }
  void MultiSelect(std::int16_t mode);

  void Clear();
  using ListControl::ListIndex;
  void ListIndex(std::int16_t index);  // raises 380 outside -1..ListCount-1
  std::string Text() const { return listIndex_ >= 0 ? items_.Text(listIndex_) : std::string(); }
  bool Selected(std::int16_t index) const { return items_.At(index).selected; }
  void Selected(std::int16_t index, bool on);
  std::int16_t SelCount() const;
  std::int16_t TopIndex() const { return topIndex_; }
  void TopIndex(std::int16_t index);
  // Redraws the list (nothing to do headless; kept for callers).
  void Refresh() {}

  Event<std::int16_t> ItemCheck;  // index of the entry whose check mark changed

  // A person clicks an entry (for a check-box list: on its text; the check
  // mark stays), clicks its check box, or double-clicks it.
  void UserClickItem(std::int16_t index);
  void UserCheckItem(std::int16_t index);
  void UserDblClickItem(std::int16_t index);
  void UserClickItem(std::string_view text);
  // A click on an entry with Shift and Ctrl held as `shift` says
  // (vbShiftMask, vbCtrlMask). In an extended multi-selection list Ctrl
  // toggles the entry and keeps the others, Shift selects the entries from
  // the anchor (the entry last clicked without Shift) to this one alone,
  // Ctrl+Shift adds them; any other list takes it as a plain click.
  void UserClickItem(std::int16_t index, std::int16_t shift);

  static void BuildDispatchTable(ole::DispatchTable<ListBox>& t);

 protected:
  bool DefaultKeyDown(std::int16_t keyCode, std::int16_t shift) override;
  void DefaultKeyPress(std::int32_t keyAscii) override;
  std::string DescribeState() const override;

 private:
  void Select(std::int16_t index);
  void FocusForClick(std::int16_t index);

  std::int16_t style_ = vbListBoxStandard;
  std::int16_t multiSelect_ = vbMultiSelectNone;
  std::int16_t topIndex_ = 0;
  std::int16_t anchor_ = -1;  // where a Shift+click range of an extended list starts
};

}  // namespace forms

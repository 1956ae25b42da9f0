/*
 * Turns code changes and a person's clicks and keys into selection state and events. A click first
 * takes the focus, then updates the current index and the marks, then raises its event. The
 * current index and the per-entry marks are separate state: only a standard single-selection list
 * keeps them in step, while the other modes let them differ.
 */
#include "Forms/Intrinsic/ListBox.h"

#include <algorithm>

#include "Forms/Common/Quote.h"
#include "Forms/Common/ToolkitErrors.h"
#include "Forms/Core/Form.h"

namespace forms {

void ListBox::Style(std::int16_t style) {
  if (style < vbListBoxStandard || style > vbListBoxCheckbox)
    ole::Raise(err::kInvalidPropertyValue, "forms::ListBox::Style", "Invalid property value");
  style_ = style;
}

void ListBox::MultiSelect(std::int16_t mode) {
  if (mode < vbMultiSelectNone || mode > vbMultiSelectExtended)
    ole::Raise(err::kInvalidPropertyValue, "forms::ListBox::MultiSelect", "Invalid property value");
  multiSelect_ = mode;
}

void ListBox::Clear() {
  // The index is reset directly instead of through Select, so clearing raises no Click. The anchor
  // goes too, since it would point at an entry that is gone.
  items_.Clear();
  listIndex_ = -1;
  anchor_ = -1;
  topIndex_ = 0;
}

void ListBox::Select(std::int16_t index) {
  // Choosing the current entry again does nothing, so Click comes only on a change.
  if (index == listIndex_) return;
  listIndex_ = index;
  // Here the marks mirror the index, and -1 clears them all. In the other modes the marks are the
  // user's own choices and must survive a move of the current entry.
  if (style_ == vbListBoxStandard && multiSelect_ == vbMultiSelectNone)
    for (std::int16_t i = 0; i < items_.Count(); ++i) items_.At(i).selected = i == index;
  // Raised last, so handlers see the new index and marks.
  Click.Raise();
}

void ListBox::ListIndex(std::int16_t index) {
  if (index < -1 || index >= items_.Count())
    ole::Raise(err::kInvalidPropertyValue, "forms::ListBox::ListIndex", "Invalid property value");
  Select(index);
}

void ListBox::Selected(std::int16_t index, bool on) {
  // At raises for a bad index before anything changes.
  ItemList::Item& item = items_.At(index);
  if (style_ == vbListBoxCheckbox) {
    // Setting a mark to what it already is raises no event, which also ends the loop when a
    // handler sets the same value again.
    if (item.selected == on) return;
    item.selected = on;
    ItemCheck.Raise(index);
    return;
  }
  if (multiSelect_ != vbMultiSelectNone) {
    if (item.selected == on) return;
    item.selected = on;
    Click.Raise();
    return;
  }
  // With single selection, marking an entry makes it current. Unmarking matters only for the
  // current entry, leaving none; for another entry it is a no-op.
  if (on)
    Select(index);
  else if (index == listIndex_)
    Select(-1);
}

std::int16_t ListBox::SelCount() const {
  std::int16_t count = 0;
  for (std::int16_t i = 0; i < items_.Count(); ++i)
    if (items_.At(i).selected) ++count;
  return count;
}

void ListBox::TopIndex(std::int16_t index) {
  if (index < 0 || (index >= items_.Count() && items_.Count() > 0))
    ole::Raise(err::kInvalidPropertyValue, "forms::ListBox::TopIndex", "Invalid property value");
  topIndex_ = index;
}

void ListBox::FocusForClick(std::int16_t index) {
  RequireUsable("click an entry of");
  // The index is checked before the focus moves, so a wrong one leaves the focus where it was.
  if (index < 0 || index >= items_.Count())
    ole::Raise(err::kRefused, "forms::ListBox",
               "'" + QualifiedName() + "' has no entry " + std::to_string(index));
  Parent()->Focus(this);
}

void ListBox::UserClickItem(std::int16_t index) {
  FocusForClick(index);
  // Asking for the focus does not guarantee it; without it the click has no effect.
  if (!HasFocus()) return;
  if (multiSelect_ == vbMultiSelectSimple && style_ == vbListBoxStandard) {
    // Set directly, because Select would raise a Click of its own besides the one from Selected.
    listIndex_ = index;
    Selected(index, !items_.At(index).selected);
    return;
  }
  if (multiSelect_ == vbMultiSelectExtended && style_ == vbListBoxStandard) {
    // A plain click selects that entry alone.
    bool changed = false;
    for (std::int16_t i = 0; i < items_.Count(); ++i) {
      // The old mark is compared before the next line overwrites it. With 1 and 3 marked, a click
      // on 3 changes entry 1, so Click follows; with 3 alone marked, nothing changes and no Click
      // is raised.
      changed = changed || items_.At(i).selected != (i == index);
      items_.At(i).selected = i == index;
    }
    listIndex_ = index;
    anchor_ = index;
    if (changed) Click.Raise();
    return;
  }
  // Remembered because Select is silent when the index stays the same; either way one Click is
  // raised here.
  const std::int16_t before = listIndex_;
  Select(index);
  if (before == index) Click.Raise();  // a click on the current entry still clicks
}

void ListBox::UserClickItem(std::int16_t index, std::int16_t shift) {
  const bool ctrl = (shift & vbCtrlMask) != 0;
  const bool range = (shift & vbShiftMask) != 0;
  // Modifier keys count only in a standard extended list, and only when Ctrl or Shift is held.
  if (multiSelect_ != vbMultiSelectExtended || style_ != vbListBoxStandard || (!ctrl && !range)) {
    UserClickItem(index);
    return;
  }
  FocusForClick(index);
  if (!HasFocus()) return;
  bool changed = false;
  const auto mark = [&](std::int16_t i, bool on) {
    changed = changed || items_.At(i).selected != on;
    items_.At(i).selected = on;
  };
  if (range) {
    // Without a usable anchor, unset or past the end after removals, the range is the clicked
    // entry alone.
    const std::int16_t from = anchor_ < 0 || anchor_ >= items_.Count() ? index : anchor_;
    const std::int16_t low = std::min(from, index);
    const std::int16_t high = std::max(from, index);
    // With the anchor at 4, Shift+click on 2 marks 2 to 4 and unmarks the rest; Ctrl held as well
    // leaves the rest alone. The anchor stays at 4, so the next Shift+click stretches from there
    // again.
    for (std::int16_t i = 0; i < items_.Count(); ++i) {
      if (i >= low && i <= high)
        mark(i, true);
      else if (!ctrl)
        mark(i, false);
    }
  } else {
    mark(index, !items_.At(index).selected);
    anchor_ = index;
  }
  listIndex_ = index;
  if (changed) Click.Raise();
}

void ListBox::UserCheckItem(std::int16_t index) {
  if (style_ != vbListBoxCheckbox)
    ole::Raise(err::kRefused, "forms::ListBox", "'" + QualifiedName() + "' has no check boxes");
  FocusForClick(index);
  if (!HasFocus()) return;
  // The mark flips first, so ItemCheck comes before the Click that Select raises if the current
  // entry changes.
  Selected(index, !items_.At(index).selected);
  Select(index);
}

void ListBox::UserDblClickItem(std::int16_t index) {
  UserClickItem(index);
  // Tested again because a Click handler may have moved the focus elsewhere.
  if (HasFocus()) DblClick.Raise();
}

void ListBox::UserClickItem(std::string_view text) { UserClickItem(EntryForUser(text)); }

bool ListBox::DefaultKeyDown(std::int16_t keyCode, std::int16_t) {
  const std::int16_t target = ArrowTarget(keyCode);
  // False reports that the key moved nothing, as for Down on the last entry.
  if (target < 0) return false;
  Select(target);
  return true;
}

void ListBox::DefaultKeyPress(std::int32_t keyAscii) {
  if (keyAscii == ' ' && style_ == vbListBoxCheckbox && listIndex_ >= 0)
    Selected(listIndex_, !items_.At(listIndex_).selected);
}

std::string ListBox::DescribeState() const {
  std::string state = "index=" + std::to_string(listIndex_) + " items=[";
  for (std::int16_t i = 0; i < items_.Count(); ++i) {
    if (i) state += ", ";
    const ItemList::Item& item = items_.At(i);
    if (style_ == vbListBoxCheckbox)
      state += item.selected ? "[x] " : "[ ] ";
    else if (item.selected)
      state += "*";
    state += Quote(item.text);
  }
  return state + "]";
}

void ListBox::BuildDispatchTable(ole::DispatchTable<ListBox>& t) {
  using ole::Variant;
  using Args = std::span<Variant>;
  AddCommonMembers(t);
  // The empty setter makes Text read-only, and kDispIdValue makes it the default member.
  t.Property(
      "Text", [](ListBox& c, Args) { return Variant(c.Text()); }, {}, ole::kDispIdValue);
  AddListMembers(t);
  t.Method("UserClickItem", [](ListBox& c, Args a) {
    ole::RequireArgs(a, 1);
    // A second argument gives the Shift and Ctrl keys held.
    if (const Variant& shift = ole::Arg(a, 1); !shift.IsMissing()) {
      // The overload with keys takes an index only, so a text is looked up first.
      const std::int16_t index =
          a[0].IsString() ? c.EntryForUser(std::string_view(*a[0].StringIf())) : a[0].ToInt16();
      c.UserClickItem(index, shift.ToInt16());
    } else if (a[0].IsString())
      c.UserClickItem(std::string_view(*a[0].StringIf()));
    else
      c.UserClickItem(a[0].ToInt16());
    return Variant();
  });
  t.Method("UserCheckItem", [](ListBox& c, Args a) {
    ole::RequireArgs(a, 1);
    c.UserCheckItem(a[0].ToInt16());
    return Variant();
  });
  t.Method("UserDblClickItem", [](ListBox& c, Args a) {
    ole::RequireArgs(a, 1);
    c.UserDblClickItem(a[0].ToInt16());
    return Variant();
  });
  t.Property(
      "Selected",
      [](ListBox& c, Args a) {
        ole::RequireArgs(a, 1);
        return Variant(c.Selected(a[0].ToInt16()));
      },
      [](ListBox& c, Args a, const Variant& v) {
        ole::RequireArgs(a, 1);
        c.Selected(a[0].ToInt16(), v.ToBool());
      });
}

}  // namespace forms

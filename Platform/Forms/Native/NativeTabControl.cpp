/*
 * Implements the tab control: a list of captions plus the index of the current tab, -1 while there
 * are none. Code changes the tab through messages or methods without notifying the parent, whereas
 * UserSelect asks the parent first and tells it afterwards. AdjustRect converts between the
 * control's rectangle and the area left for page content.
 */
#include "Forms/Native/NativeTabControl.h"

#include <algorithm>
#include <utility>

#include "Forms/Common/ToolkitErrors.h"
#include "Forms/Core/Desktop.h"

namespace forms {

WindowClass NativeTabControl::Class() {
  WindowClass c;
  c.name = "SysTabControl32";
  c.makeControl = [] { return std::make_unique<NativeTabControl>(); };
  return c;
}

int NativeTabControl::InsertItem(int index, std::string_view text) {
  if (index < 0) return -1;
  // An index past the end appends: 9 with three tabs becomes 3.
  const int at = std::min(index, ItemCount());
  tabs_.insert(tabs_.begin() + at, std::string(text));
  // The first tab becomes current by itself. Inserting at or before the current tab shifts its
  // index, so the same tab stays selected.
  if (current_ < 0)
    current_ = 0;
  else if (at <= current_)
    ++current_;
  return at;
}

bool NativeTabControl::DeleteItem(int index) {
  if (index < 0 || index >= ItemCount()) return false;
  tabs_.erase(tabs_.begin() + index);
  // Deleting the only tab brings this back to -1, the value InsertItem tests for.
  if (current_ >= ItemCount()) current_ = ItemCount() - 1;
  return true;
}

std::string NativeTabControl::ItemText(int index) const {
  return index >= 0 && index < ItemCount() ? tabs_[static_cast<std::size_t>(index)] : std::string();
}

int NativeTabControl::SetCurSel(int index) {
  if (index < 0 || index >= ItemCount()) return -1;
  return std::exchange(current_, index);
}

void NativeTabControl::AdjustRect(Hwnd hwnd, bool larger, Rect& rect) const {
  const Window* w = Desktop::Instance().Windows().Find(hwnd);
  const bool bottom = w && (w->style & TCS_BOTTOM);
  // Flipping the sign makes the two directions exact inverses. With the tabs on top, (0, 0, 200,
  // 100) shrinks to (2, 26, 198, 98): 2 pixels per edge plus the 24-pixel tab row. With TCS_BOTTOM
  // the row is taken from the bottom, giving (2, 2, 198, 74).
  const int sign = larger ? -1 : 1;
  rect.left += sign * 2;
  rect.right -= sign * 2;
  if (bottom) {
    rect.top += sign * 2;
    rect.bottom -= sign * (kTabRowPixels + 2);
  } else {
    rect.top += sign * (kTabRowPixels + 2);
    rect.bottom -= sign * 2;
  }
}

LResult NativeTabControl::Handle(WindowManager&, Hwnd hwnd, std::uint32_t msg, WParam wParam,
                                 LParam lParam, bool& handled) {
  handled = true;
  switch (msg) {
    case TCM_GETITEMCOUNT:
      return ItemCount();
    case TCM_GETCURSEL:
      return CurSel();
    case TCM_SETCURSEL:
      return SetCurSel(static_cast<int>(wParam));
    case TCM_ADJUSTRECT:
      // The rectangle is edited in place through the pointer in lParam; a zero pointer is ignored.
      if (lParam) AdjustRect(hwnd, wParam != 0, *reinterpret_cast<Rect*>(lParam));
      return 0;
    default:
      handled = false;
      return 0;
  }
}

void NativeTabControl::UserSelect(Hwnd hwnd, int index) {
  WindowManager& wm = Desktop::Instance().Windows();
  auto* tabs = wm.ControlOf<NativeTabControl>(hwnd);
  if (!tabs || !wm.IsWindowVisible(hwnd) || !wm.IsWindowEnabled(hwnd) || index < 0 ||
      index >= tabs->ItemCount())
    ole::Raise(err::kRefused, "forms::NativeTabControl",
               "Cannot click tab " + std::to_string(index));
  // Clicking the tab that is already current sends no notifications.
  if (index == tabs->CurSel()) return;
  NotifyHeader header{hwnd, static_cast<std::uintptr_t>(wm.GetDlgCtrlID(hwnd)), TCN_SELCHANGING};
  const Hwnd parent = wm.GetParent(hwnd);
  if (wm.SendMessage(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LParam>(&header)) != 0)
    return;
  // The parent may have destroyed the control while answering, so the pointer is looked up again
  // before use.
  if ((tabs = wm.ControlOf<NativeTabControl>(hwnd)) == nullptr) return;
  tabs->SetCurSel(index);
  // The current tab is already updated here, so a parent that queries it during TCN_SELCHANGE sees
  // the new one.
  header.code = TCN_SELCHANGE;
  wm.SendMessage(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LParam>(&header));
}

}  // namespace forms

// The built-in tab control "SysTabControl32": tabs with captions, the
// current tab, and the display area inside the control. Changing the tab by
// code notifies nothing; a person's click sends WM_NOTIFY TCN_SELCHANGING
// (a non-zero answer keeps the tab) and then TCN_SELCHANGE.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Forms/Windowing/NativeControl.h"
#include "Forms/Windowing/WindowClass.h"

namespace forms {

constexpr std::uint32_t TCM_GETITEMCOUNT = 0x1304;
constexpr std::uint32_t TCM_GETCURSEL = 0x130B;
constexpr std::uint32_t TCM_SETCURSEL = 0x130C;
constexpr std::uint32_t TCM_ADJUSTRECT = 0x1328;
constexpr std::int32_t kTabRowPixels = 24;

class NativeTabControl : public NativeControl {
 public:
  static WindowClass Class();
  LResult Handle(WindowManager& wm, Hwnd hwnd, std::uint32_t msg, WParam wParam, LParam lParam,
                 bool& handled) override;

  // Inserts a tab before `index` (the end when past it); answers its index, -1 on failure.
  int InsertItem(int index, std::string_view text);
  bool DeleteItem(int index);
  int ItemCount() const { return static_cast<int>(tabs_.size()); }
  std::string ItemText(int index) const;
  int CurSel() const { return current_; }
  int SetCurSel(int index);  // answers the previous tab, -1 on failure
  // Window rectangle -> display area (larger false), or back (larger true).
  void AdjustRect(Hwnd hwnd, bool larger, Rect& rect) const;

  // A person clicks a tab.
  static void UserSelect(Hwnd hwnd, int index);

 private:
  std::vector<std::string> tabs_;
  int current_ = -1;
};

}  // namespace forms

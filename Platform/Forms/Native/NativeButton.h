// The built-in "Button" class: push buttons (BS_DEFPUSHBUTTON marks the
// dialog's default), group boxes and owner-drawn buttons. A click, by
// BM_CLICK or by a person, sends WM_COMMAND (BN_CLICKED) to the parent. An
// owner-drawn button asks its parent to draw it with WM_DRAWITEM: the whole
// button when painted (ODA_DRAWENTIRE), its pushed look while a person holds
// it down (ODA_SELECT with ODS_SELECTED | ODS_FOCUS) and again on release.
#pragma once

#include "Forms/Windowing/NativeControl.h"
#include "Forms/Windowing/WindowClass.h"

namespace forms {

constexpr std::uint32_t BM_GETSTATE = 0x00F2;
constexpr std::uint32_t BM_SETSTATE = 0x00F3;
constexpr LResult BST_PUSHED = 0x0004;

class NativeButton : public NativeControl {
 public:
  static WindowClass Class();

  LResult Handle(WindowManager& wm, Hwnd hwnd, std::uint32_t msg, WParam wParam, LParam lParam,
                 bool& handled) override;

  // A person presses and releases the button. Raises err::kRefused for a
  // hidden or disabled button.
  static void UserClick(Hwnd hwnd);

 private:
  void DrawItem(WindowManager& wm, Hwnd hwnd, std::uint32_t action, std::uint32_t state);
  void Clicked(WindowManager& wm, Hwnd hwnd);

  bool pushed_ = false;
};

}  // namespace forms

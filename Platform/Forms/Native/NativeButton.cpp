/*
 * Implements the "Button" window class: it tracks the pushed state, asks the parent to draw
 * owner-drawn buttons and reports clicks to the parent. Messages enter through Handle, which
 * passes them to DrawItem or Clicked. UserClick plays a person's click by sending those same
 * messages in order.
 */
#include "Forms/Native/NativeButton.h"

#include "Forms/Common/ToolkitErrors.h"
#include "Forms/Core/Desktop.h"

namespace forms {

WindowClass NativeButton::Class() {
  WindowClass c;
  c.name = "Button";
  c.makeControl = [] { return std::make_unique<NativeButton>(); };
  return c;
}

void NativeButton::DrawItem(WindowManager& wm, Hwnd hwnd, std::uint32_t action,
                            std::uint32_t state) {
  const Window* w = wm.Find(hwnd);
  // The button kind sits in the low four style bits and is compared as a number, not tested as a
  // flag.
  if (!w || (w->style & 0xF) != BS_OWNERDRAW) return;
  Gdi& gdi = Desktop::Instance().Graphics();
  DrawItemStruct item;
  item.ctlType = ODT_BUTTON;
  item.ctlId = static_cast<std::uint32_t>(w->id);
  item.itemAction = action;
  item.itemState = state | (w->Enabled() ? 0 : ODS_DISABLED);
  item.hwndItem = hwnd;
  item.hdc = gdi.GetDC(hwnd);
  wm.GetClientRect(hwnd, item.rcItem);
  const Hwnd parent = wm.GetParent(hwnd);
  // The item lives on this stack frame, so the parent may use the pointer and the device context
  // only during the send. The window pointer is not used afterwards, as the parent may destroy the
  // button.
  wm.SendMessage(parent, WM_DRAWITEM, item.ctlId, reinterpret_cast<LParam>(&item));
  gdi.ReleaseDC(hwnd, item.hdc);
}

void NativeButton::Clicked(WindowManager& wm, Hwnd hwnd) {
  const Window* w = wm.Find(hwnd);
  if (!w) return;
  // The notification code goes in the high word and the control id in the low word, so ids are cut
  // to 16 bits.
  const WParam command =
      (static_cast<WParam>(BN_CLICKED) << 16) | (static_cast<WParam>(w->id) & 0xFFFF);
  wm.SendMessage(wm.GetParent(hwnd), WM_COMMAND, command, hwnd);
}

LResult NativeButton::Handle(WindowManager& wm, Hwnd hwnd, std::uint32_t msg, WParam wParam, LParam,
                             bool& handled) {
  handled = true;
  switch (msg) {
    case WM_PAINT:
      DrawItem(wm, hwnd, ODA_DRAWENTIRE, pushed_ ? ODS_SELECTED | ODS_FOCUS : 0);
      return 0;
    case BM_CLICK:
      Clicked(wm, hwnd);
      return 0;
    case BM_GETSTATE:
      return pushed_ ? BST_PUSHED : 0;
    case BM_SETSTATE:
      pushed_ = wParam != 0;
      // A release is drawn too, with the focus mark left on.
      DrawItem(wm, hwnd, ODA_SELECT, pushed_ ? ODS_SELECTED | ODS_FOCUS : ODS_FOCUS);
      return 0;
    default:
      handled = false;
      return 0;
  }
}

void NativeButton::UserClick(Hwnd hwnd) {
  WindowManager& wm = Desktop::Instance().Windows();
  // The check belongs here because BM_CLICK, as handled above, tests neither visibility nor
  // enabled state.
  if (!wm.IsWindowVisible(hwnd) || !wm.IsWindowEnabled(hwnd))
    ole::Raise(
        err::kRefused, "forms::NativeButton",
        "Cannot click the button \"" + wm.GetWindowText(hwnd) + "\": it is hidden or disabled");
  wm.SetFocus(hwnd);
  wm.SendMessage(hwnd, BM_SETSTATE, 1, 0);
  wm.SendMessage(hwnd, BM_SETSTATE, 0, 0);
  wm.SendMessage(hwnd, BM_CLICK, 0, 0);
}

}  // namespace forms

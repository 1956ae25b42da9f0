/*
 * Builds dialogs from templates and routes their messages. CreateDialogIndirectParam converts
 * dialog units to pixels, makes the hidden window and its controls, hands out the font, sends
 * WM_INITDIALOG and only then shows the dialog. Afterwards Handle offers each message to the
 * stored procedure before applying its own default for WM_CLOSE.
 */
#include "Forms/Native/NativeDialog.h"

#include "Forms/Core/Desktop.h"

namespace forms {

namespace {
// Average character size of a dialog font: the pixels per 4 horizontal and
// 8 vertical dialog units.
std::pair<std::int32_t, std::int32_t> BaseUnits(const DialogTemplate& dialog) {
  // At 96 dpi, 8 points give a height of 11 pixels, hence base units of (66 + 5) / 11 = 6 and (143
  // + 5) / 11 = 13. The lower bound of 1 keeps tiny fonts from collapsing the layout to zero.
  const std::int32_t height = MulDiv(dialog.pointSize, Desktop::Instance().GetScreen().Dpi(), 72);
  return {std::max(1, (height * 6 + 5) / 11), std::max(1, (height * 13 + 5) / 11)};
}
}  // namespace

WindowClass NativeDialog::Class() {
  WindowClass c;
  c.name = "#32770";
  c.makeControl = [] { return std::make_unique<NativeDialog>(); };
  return c;
}

Rect NativeDialog::MapDialogRect(const DialogTemplate& dialog, Rect units) {
  // Edges are scaled, not sizes: at 6 pixels per 4 units, left 7 and right 57 become 11 and 86.
  const auto [bx, by] = BaseUnits(dialog);
  return Rect{MulDiv(units.left, bx, 4), MulDiv(units.top, by, 8), MulDiv(units.right, bx, 4),
              MulDiv(units.bottom, by, 8)};
}

Hwnd NativeDialog::CreateDialogIndirectParam(Instance instance, const DialogTemplate& dialog,
                                             Hwnd owner, DialogProc proc, LParam init) {
  Desktop& desktop = Desktop::Instance();
  WindowManager& wm = desktop.Windows();
  const Rect client =
      MapDialogRect(dialog, Rect{dialog.x, dialog.y, dialog.x + dialog.cx, dialog.y + dialog.cy});
  // The window starts hidden so that WM_INITDIALOG can finish the controls before anything is
  // shown.
  const std::uint32_t style = dialog.style & ~WS_VISIBLE;
  const Hwnd hwnd =
      wm.CreateWindowEx(dialog.exStyle, "#32770", dialog.title, style, client.left, client.top,
                        client.Width(), client.Height(), owner, 0, instance, nullptr);
  if (hwnd == 0) return 0;
  // The template's size is the client area's: grow the window by its frame.
  const Rect in = wm.NonClientInsets(hwnd);
  wm.MoveWindow(hwnd, client.left, client.top, client.Width() + in.left + in.right,
                client.Height() + in.top + in.bottom, false);
  // The procedure is attached only now, so messages sent while the window was created and resized
  // do not reach it.
  if (auto* self = wm.ControlOf<NativeDialog>(hwnd)) self->proc_ = std::move(proc);
  const Hgdi font = desktop.Graphics().CreateFont(
      -MulDiv(dialog.pointSize, desktop.GetScreen().Dpi(), 72), 400, dialog.fontName);
  for (const DialogItem& item : dialog.items) {
    const Rect r = MapDialogRect(dialog, Rect{item.x, item.y, item.x + item.cx, item.y + item.cy});
    const Hwnd child = wm.CreateWindowEx(item.exStyle, item.className, item.text,
                                         item.style | WS_CHILD | WS_VISIBLE, r.left, r.top,
                                         r.Width(), r.Height(), hwnd, item.id, instance, nullptr);
    // One failed control undoes the whole dialog; callers never receive a partly filled one.
    if (child == 0) {
      wm.DestroyWindow(hwnd);
      return 0;
    }
    wm.SendMessage(child, WM_SETFONT, static_cast<WParam>(font), 0);
  }
  wm.SendMessage(hwnd, WM_SETFONT, static_cast<WParam>(font), 0);
  wm.SendMessage(hwnd, WM_INITDIALOG, 0, init);
  // The procedure may have ended the dialog during WM_INITDIALOG, so the handle is tested before
  // showing it and again before returning it.
  if (wm.IsWindow(hwnd) && (dialog.style & WS_VISIBLE)) wm.ShowWindow(hwnd, SW_SHOW);
  return wm.IsWindow(hwnd) ? hwnd : 0;
}

bool NativeDialog::EndDialog(Hwnd dialog, std::intptr_t) {
  WindowManager& wm = Desktop::Instance().Windows();
  // Handles of windows that are not template dialogs are turned down and left alone.
  if (!wm.ControlOf<NativeDialog>(dialog)) return false;
  return wm.DestroyWindow(dialog);
}

LResult NativeDialog::Handle(WindowManager& wm, Hwnd hwnd, std::uint32_t msg, WParam wParam,
                             LParam lParam, bool& handled) {
  if (proc_) {
    // After the call no member is touched, because this object may be gone along with its window.
    const DialogProc proc = proc_;  // the procedure may destroy the dialog
    if (proc(hwnd, msg, wParam, lParam) != 0) {
      handled = true;
      return 1;
    }
  }
  if (msg == WM_CLOSE && wm.IsWindow(hwnd)) {
    handled = true;
    // Closing takes the same route as pressing Cancel; destroying the dialog is left to whoever
    // handles the command.
    wm.SendMessage(hwnd, WM_COMMAND, IDCANCEL, static_cast<LParam>(wm.GetDlgItem(hwnd, IDCANCEL)));
    return 0;
  }
  return 0;
}

}  // namespace forms

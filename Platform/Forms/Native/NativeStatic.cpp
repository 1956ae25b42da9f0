/*
 * Paints static text controls: on WM_PAINT it asks the parent for a background brush, fills the
 * client area and writes the caption over it. Other messages are left unhandled.
 */
#include "Forms/Native/NativeStatic.h"

#include "Forms/Core/Desktop.h"

namespace forms {

WindowClass NativeStatic::Class() {
  WindowClass c;
  c.name = "Static";
  c.makeControl = [] { return std::make_unique<NativeStatic>(); };
  return c;
}

LResult NativeStatic::Handle(WindowManager& wm, Hwnd hwnd, std::uint32_t msg, WParam, LParam,
                             bool& handled) {
  if (msg != WM_PAINT) return 0;
  handled = true;
  Gdi& gdi = Desktop::Instance().Graphics();
  const Hgdi dc = gdi.GetDC(hwnd);
  const LResult brush =
      wm.SendMessage(wm.GetParent(hwnd), WM_CTLCOLORSTATIC, static_cast<WParam>(dc), hwnd);
  Rect client;
  wm.GetClientRect(hwnd, client);
  // A parent that answers 0 gets no background fill; the text is still drawn.
  if (brush != 0) gdi.FillRect(dc, client, brush);
  if (const Window* w = wm.Find(hwnd); w && !w->text.empty()) gdi.TextOut(dc, 0, 0, w->text);
  gdi.ReleaseDC(hwnd, dc);
  return 0;
}

}  // namespace forms

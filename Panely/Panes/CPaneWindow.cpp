/*
 * Gives the panes their shared window handling: default message processing, destruction, border
 * measures and the control font. A pane's window_ and font_ are released together, by Destroy or
 * at the latest by the destructor, and both paths accept a pane that has neither.
 */
#include "Panely/Panes/CPaneWindow.h"

#include "Forms/Core/Desktop.h"
#include "Panely/Panes/PaneWindowProc.h"

namespace panely {

CPaneWindow::~CPaneWindow() {
  // The pane leaves its windows before they go, so their last messages do
  // not reach a pane that is being destroyed.
  ForgetPane(this);
  // Live() may give no desktop at this late point, and then there is no window left to destroy.
  if (window_ != 0)
    if (forms::Desktop* desktop = forms::Desktop::Live()) desktop->Windows().DestroyWindow(window_);
  FreeFont(font_);
}

forms::LResult CPaneWindow::WindowProc(forms::Hwnd hwnd, std::uint32_t msg, forms::WParam wParam,
                                       forms::LParam lParam) {
  return forms::Desktop::Instance().Windows().DefWindowProc(hwnd, msg, wParam, lParam);
}

bool CPaneWindow::Destroy() {
  FreeFont(font_);
  if (window_ != 0) forms::Desktop::Instance().Windows().DestroyWindow(window_);
  window_ = 0;
  return true;
}

forms::Hwnd CPaneWindow::CreateStandaloneWindow(forms::Hwnd parent, forms::Instance instance,
                                                std::uint32_t frameStyle) {
  RegisterPaneClass("TTabbedWindow", instance);
  return forms::Desktop::Instance().Windows().CreateWindowEx(
      0, "TTabbedWindow", "",
      forms::WS_CHILD | forms::WS_VISIBLE | forms::WS_CLIPSIBLINGS | frameStyle |
          forms::WS_SYSMENU | forms::WS_THICKFRAME,
      0, 0, 100, 100, parent, 0, instance, this);
}

std::int32_t CPaneWindow::SizingBorder() {
  const forms::WindowManager& wm = forms::Desktop::Instance().Windows();
  // With a frame of 4 and a border of 1 this gives s = 5, hence b = 25 and m = 20.
  return wm.GetSystemMetrics(forms::SM_CXFRAME) + wm.GetSystemMetrics(forms::SM_CXBORDER);
}

std::intptr_t CPaneWindow::MakeFont(forms::Hwnd hwnd, const std::string& face, std::int32_t size) {
  forms::Gdi& gdi = forms::Desktop::Instance().Graphics();
  const forms::Hgdi dc = gdi.GetDC(hwnd);
  // Points become pixels at 72 points to the inch: size 9 at 96 dpi gives 12. The minus sign asks
  // for that character height rather than the cell height.
  const std::int32_t height = -forms::MulDiv(size, gdi.GetDeviceCaps(dc, forms::LOGPIXELSY), 72);
  gdi.ReleaseDC(hwnd, dc);
  const forms::Hgdi font = gdi.CreateFont(height, forms::FW_THIN, face);
  // The window only uses the font; the caller keeps the handle and must free it.
  forms::Desktop::Instance().Windows().SendMessage(hwnd, forms::WM_SETFONT,
                                                   static_cast<forms::WParam>(font), 1);
  return font;
}

void CPaneWindow::FreeFont(std::intptr_t& font) {
  if (font != 0)
    if (forms::Desktop* desktop = forms::Desktop::Live()) desktop->Graphics().DeleteObject(font);
  // Zeroing the caller's handle makes a second call harmless.
  font = 0;
}

}  // namespace panely

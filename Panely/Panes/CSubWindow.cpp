/*
 * Lays out a container window with an upper frame and a square lower frame. Create makes the
 * container, CreateFrames then needs its window_ to place the two frames, and each WM_SIZE places
 * them again from the split ratio held by the tabbed pane. Until SetTabbedPane has been called,
 * sizes get default processing only.
 */
#include "Panely/Panes/CSubWindow.h"

#include "Forms/Core/Desktop.h"
#include "Panely/Panes/CTabbedWindow.h"
#include "Panely/Panes/PaneWindowProc.h"

namespace panely {
namespace {

forms::WindowManager& Windows() { return forms::Desktop::Instance().Windows(); }

constexpr std::uint32_t kChildStyle = forms::WS_CHILD | forms::WS_VISIBLE | forms::WS_CLIPSIBLINGS;

}  // namespace

bool CSubWindow::Create(forms::Hwnd parent, forms::Instance instance, const std::string&,
                        const std::string&, std::int32_t) {
  RegisterPaneClass("SubWindow", instance);
  forms::Rect frame;
  Windows().GetWindowRect(parent, frame);
  // The pane travels as the creation parameter, so WM_CREATE sets window_ before this call
  // returns.
  created_ = Windows().CreateWindowEx(forms::WS_EX_CLIENTEDGE | forms::WS_EX_NOPARENTNOTIFY,
                                      "SubWindow", "", kChildStyle, 0, 0, frame.Width(),
                                      frame.Height(), parent, 0, instance, this);
  return true;
}

bool CSubWindow::CreateFrames(forms::Instance instance, CPaneWindow* upper, CPaneWindow* lower) {
  forms::Rect client, frame;
  Windows().GetClientRect(window_, client);
  Windows().GetWindowRect(window_, frame);
  const std::int32_t cw = client.Width(), ch = client.Height(), b = BorderAllowance();
  RegisterPaneClass("Resizing", instance);
  // With cw = 200, ch = 500 and b = 25 the upper frame starts at -25 and is 325 high, so it ends
  // at 300, where the 200 x 200 lower frame begins.
  upper_ = Windows().CreateWindowEx(
      forms::WS_EX_CLIENTEDGE | forms::WS_EX_TOPMOST | forms::WS_EX_NOPARENTNOTIFY, "Resizing", "",
      kChildStyle | forms::WS_THICKFRAME, -b, -b, frame.Width() + 2 * b, ch - cw + b, window_, 0,
      instance, upper);
  RegisterPaneClass("NonResizing", instance);
  lower_ = Windows().CreateWindowEx(forms::WS_EX_TRANSPARENT | forms::WS_EX_NOPARENTNOTIFY,
                                    "NonResizing", "", kChildStyle, 0, ch - cw, cw, cw, window_, 0,
                                    instance, lower);
  return true;
}

std::int32_t CSubWindow::UpperHeight(std::int32_t cw, std::int32_t ch, double ratio) {
  const std::int32_t b = BorderAllowance();
  const std::int32_t least = ch - cw + b;
  // A container no wider than b has no room to split: the least height,
  // rather than a ratio divided by nothing.
  if (cw <= b) return least;
  // The lower bound is the ratio at which the frame ends exactly at the container's bottom. For cw
  // = 200, ch = 500 and b = 25 it is -25/175; ratio 0.5 gives 500 - 87.5, cut to 412, and a ratio
  // near 1 approaches the least height, 325.
  if (ratio < -static_cast<double>(b) / (cw - b) || ratio >= 1) return least;
  return static_cast<std::int32_t>(ch - ratio * (cw - b));
}

forms::LResult CSubWindow::WindowProc(forms::Hwnd hwnd, std::uint32_t msg, forms::WParam wParam,
                                      forms::LParam lParam) {
  switch (msg) {
    case forms::WM_CREATE:
      window_ = hwnd;
      break;
    case forms::WM_SIZE: {
      if (wParam == forms::SIZE_MINIMIZED || window_ == 0 || !tabbed_) break;
      forms::Rect client, frame;
      Windows().GetClientRect(window_, client);
      Windows().GetWindowRect(window_, frame);
      const std::int32_t cw = client.Width(), ch = client.Height(), b = BorderAllowance();
      // Read afresh at each size, since a drag changes the ratio in the tabbed pane.
      ratioCopy_ = tabbed_->SplitRatio();
      Windows().MoveWindow(upper_, -b, -b, frame.Width() + 2 * b, UpperHeight(cw, ch, ratioCopy_),
                           true);
      Windows().MoveWindow(lower_, 0, ch - cw, cw, cw, true);
      return 0;
    }
    // Kept from default processing, which would paint the class background.
    case forms::WM_ERASEBKGND:
      return 0;
    default:
      break;
  }
  return CPaneWindow::WindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace panely

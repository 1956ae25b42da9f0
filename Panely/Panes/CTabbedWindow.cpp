/*
 * Runs a frame window with a tab control and two pages, of which ShowPage leaves one visible and
 * enabled. Create adopts a frame made elsewhere and needs the text module set beforehand for the
 * captions; SetPages and SetContainer supply the other windows. WM_SIZE refits the control and the
 * pages, WM_NOTIFY switches pages, and WM_SIZING turns a drag into the split ratio that CSubWindow
 * reads at its next WM_SIZE.
 */
#include "Panely/Panes/CTabbedWindow.h"

#include "Forms/Core/Desktop.h"
#include "Forms/Native/NativeTabControl.h"
#include "Panely/Common/mResources.h"
#include "Panely/PanelyStrings.h"
#include "Panely/Panes/PaneWindowProc.h"

namespace panely {
namespace {

constexpr std::uint32_t kChildStyle = forms::WS_CHILD | forms::WS_VISIBLE | forms::WS_CLIPSIBLINGS;
constexpr std::uint32_t kZOrderOnly = forms::SWP_NOMOVE | forms::SWP_NOSIZE | forms::SWP_NOACTIVATE;

forms::WindowManager& Windows() { return forms::Desktop::Instance().Windows(); }

}  // namespace

bool CTabbedWindow::Create(forms::Hwnd frame, forms::Instance instance, const std::string&,
                           const std::string& face, std::int32_t size) {
  if (frame == 0) return false;
  window_ = frame_ = frame;
  forms::Rect client;
  Windows().GetClientRect(frame, client);
  // With s = 5, a frame metric of 4 and a 250 x 320 client area, m is 20 and the tab control
  // becomes 206 x 295. WM_SIZE must use the same formulas, or the control would jump at the first
  // resize.
  const std::int32_t s = SizingBorder(), m = TabMargin();
  const std::int32_t tw = client.Width() - 2 * m - Windows().GetSystemMetrics(forms::SM_CXFRAME);
  const std::int32_t th = client.Height() - 5 * s;
  tabControl_ = Windows().CreateWindowEx(forms::WS_EX_NOPARENTNOTIFY, "SysTabControl32", "",
                                         kChildStyle | forms::TCS_TOOLTIPS | forms::TCS_BOTTOM, m,
                                         m, tw, th, window_, 0, instance, this);
  // A caption that cannot be loaded leaves its tab blank rather than missing.
  if (auto* tabs = Windows().ControlOf<forms::NativeTabControl>(tabControl_)) {
    tabs->InsertItem(1, LoadString(textModule_, str::kProjectTab).value_or(""));
    tabs->InsertItem(2, LoadString(textModule_, str::kComponentsTab).value_or(""));
  }
  // Frees the font of an earlier Create before its handle is overwritten.
  FreeFont(font_);
  font_ = MakeFont(tabControl_, face, size);
  pageRect_ = DisplayArea(tw, th);
  return true;
}

forms::Rect CTabbedWindow::DisplayArea(std::int32_t tabWidth, std::int32_t tabHeight) const {
  const std::int32_t s = SizingBorder(), m = TabMargin();
  // As m is 4s, the area is one s lower than the control: for th = 295 and s = 5 it runs from 20
  // to 310. AdjustRect with false then shrinks it to the part the tabs leave free.
  forms::Rect area{m, m, m + tabWidth, tabHeight + 3 * s};
  if (auto* tabs = Windows().ControlOf<forms::NativeTabControl>(tabControl_))
    tabs->AdjustRect(tabControl_, false, area);
  return area;
}

bool CTabbedWindow::ShowFirstTab() {
  if (first_ == 0 || second_ == 0) return false;
  ShowPage(first_, second_);
  return true;
}

void CTabbedWindow::ShowPage(forms::Hwnd shown, forms::Hwnd hidden) {
  forms::WindowManager& wm = Windows();
  // The old page goes before the new one appears, so the two are not visible together. Disabling
  // it as well keeps it from taking input while hidden.
  wm.ShowWindow(hidden, forms::SW_HIDE);
  wm.EnableWindow(hidden, false);
  wm.ShowWindow(shown, forms::SW_SHOW);
  wm.EnableWindow(shown, true);
  wm.SetWindowPos(hidden, forms::HWND_BOTTOM, 0, 0, 0, 0, kZOrderOnly);
  wm.SetWindowPos(shown, forms::HWND_TOP, 0, 0, 0, 0, kZOrderOnly);
}

bool CTabbedWindow::Destroy() {
  // Cleared first, so a WM_SIZE that arrives during destruction lays nothing out.
  tabControl_ = 0;
  return CPaneWindow::Destroy();
}

forms::Hwnd CTabbedWindow::CreateStandalone(forms::Hwnd parent, forms::Instance instance) {
  return CreateStandaloneWindow(parent, instance, forms::WS_DLGFRAME);
}

forms::LResult CTabbedWindow::WindowProc(forms::Hwnd hwnd, std::uint32_t msg, forms::WParam wParam,
                                         forms::LParam lParam) {
  forms::WindowManager& wm = Windows();
  switch (msg) {
    case forms::WM_DESTROY:
      window_ = 0;
      return 0;
    case forms::WM_SIZE:
      if (wParam != forms::SIZE_MINIMIZED && tabControl_ != 0) {
        // The low word is the width and the high word the height, each read as signed 16 bits:
        // 0x014000FA gives 250 and 320.
        const std::int32_t width = static_cast<std::int16_t>(lParam & 0xFFFF);
        const std::int32_t height = static_cast<std::int16_t>((lParam >> 16) & 0xFFFF);
        const std::int32_t s = SizingBorder();
        const std::int32_t tw = width - 2 * TabMargin() - wm.GetSystemMetrics(forms::SM_CXFRAME);
        const std::int32_t th = height - 5 * s;
        pageRect_ = DisplayArea(tw, th);
        // Room for the tab control and two pages, moved in one step. The control keeps its place
        // at (m, m), and a page not yet set is skipped.
        const std::intptr_t batch = wm.BeginDeferWindowPos(3);
        wm.DeferWindowPos(batch, tabControl_, forms::HWND_BOTTOM, 0, 0, tw, th,
                          forms::SWP_NOMOVE | forms::SWP_NOACTIVATE);
        for (forms::Hwnd page : {first_, second_})
          if (page != 0)
            wm.DeferWindowPos(batch, page, 0, pageRect_.left, pageRect_.top, pageRect_.Width(),
                              pageRect_.Height(), forms::SWP_NOZORDER | forms::SWP_NOACTIVATE);
        wm.EndDeferWindowPos(batch);
      }
      break;
    case forms::WM_NOTIFY: {
      const auto* header = reinterpret_cast<const forms::NotifyHeader*>(lParam);
      if (header && header->hwndFrom == tabControl_ && header->code == forms::TCN_SELCHANGE) {
        // An index other than 0 or 1, such as -1 for no selection, leaves the pages as they are.
        const auto current = wm.SendMessage(tabControl_, forms::TCM_GETCURSEL);
        if (current == 0)
          ShowPage(first_, second_);
        else if (current == 1)
          ShowPage(second_, first_);
      }
      break;
    }
    case forms::WM_SIZING:
      if (hwnd == frame_ && wParam == forms::WMSZ_BOTTOM && lParam != 0) {
        auto* dragged = reinterpret_cast<forms::Rect*>(lParam);
        forms::Rect client;
        wm.GetClientRect(container_, client);
        // The reverse of CSubWindow::UpperHeight. For cw = 200, ch = 500 and b = 25, a height of
        // 325 gives 175/175 = 1, which UpperHeight maps back to the least height. The clamp comes
        // first so that the stored ratio does not exceed 1.
        const std::int32_t cw = client.Width(), ch = client.Height(), b = BorderAllowance();
        const std::int32_t least = ch - cw + b;
        if (dragged->Height() < least) dragged->bottom = dragged->top + least;
        // A container no wider than b keeps the ratio it has.
        if (cw > b) splitRatio_ = static_cast<double>(ch - dragged->Height()) / (cw - b);
      }
      break;
    default:
      break;
  }
  return CPaneWindow::WindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace panely

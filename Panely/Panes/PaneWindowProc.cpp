#include "Panely/Panes/PaneWindowProc.h"

#include <string>

#include "Forms/Desktop.h"
#include "Panely/Panes/CPaneWindow.h"

namespace panely {

PaneWindowMap& ThePaneWindowMap() {
  static PaneWindowMap map;
  return map;
}

forms::LResult PaneWindowProc(forms::Hwnd hwnd, std::uint32_t msg, forms::WParam wParam,
                              forms::LParam lParam) {
  forms::WindowManager& wm = forms::Desktop::Instance().Windows();
  PaneWindowMap& map = ThePaneWindowMap();
  if (msg == forms::WM_CREATE && lParam != 0) {
    const auto* create = reinterpret_cast<const forms::CreateStruct*>(lParam);
    if (create->createParams)
      map.emplace(hwnd, static_cast<CPaneWindow*>(create->createParams));
  }
  const auto found = map.find(hwnd);
  if (found == map.end()) return wm.DefWindowProc(hwnd, msg, wParam, lParam);
  CPaneWindow* pane = found->second;
  forms::LResult result = 0;
  try {
    result = pane->WindowProc(hwnd, msg, wParam, lParam);
  } catch (...) {
    // A failure inside a pane's handler is swallowed: the window goes on.
    result = 0;
  }
  if (msg == forms::WM_DESTROY) {
    if (pane->Window() == hwnd) pane->ForgetWindow();
    map.erase(hwnd);
  }
  return result;
}

void RegisterPaneClass(std::string_view name, forms::Instance instance) {
  forms::WindowManager& wm = forms::Desktop::Instance().Windows();
  if (wm.GetClassInfo(instance, name)) return;
  forms::WindowClass windowClass;
  windowClass.name = std::string(name);
  windowClass.proc = PaneWindowProc;
  windowClass.instance = instance;
  windowClass.background = 5;
  wm.RegisterClass(windowClass);
}

void ForgetPane(const CPaneWindow* pane) {
  PaneWindowMap& map = ThePaneWindowMap();
  for (auto it = map.begin(); it != map.end();)
    it = it->second == pane ? map.erase(it) : std::next(it);
}

}  // namespace panely

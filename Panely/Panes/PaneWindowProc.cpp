/*
 * Routes window messages to the pane object whose pointer sits in the window's user data.
 * WM_CREATE stores that pointer and tells the pane, later messages look it up afresh, and
 * WM_DESTROY clears it on both sides. ForgetPane breaks the same link from the pane's end, so a
 * window never calls into a pane that has been let go.
 */
#include "Panely/Panes/PaneWindowProc.h"

#include <string>

#include "Forms/Core/Desktop.h"

namespace panely {

IPaneMessages* PaneOf(forms::Hwnd hwnd) {
  forms::Desktop* desktop = forms::Desktop::Live();
  // With no desktop, or a handle that is no longer a window, the answer is null and the user data
  // is not read.
  if (desktop == nullptr || !desktop->Windows().IsWindow(hwnd)) return nullptr;
  return reinterpret_cast<IPaneMessages*>(desktop->Windows().GetWindowLongPtr(hwnd, forms::GWLP_USERDATA));
}

forms::LResult PaneWindowProc(forms::Hwnd hwnd, std::uint32_t msg, forms::WParam wParam,
                              forms::LParam lParam) {
  forms::WindowManager& wm = forms::Desktop::Instance().Windows();
  if (msg == forms::WM_CREATE && lParam != 0) {
    const auto* create = reinterpret_cast<const forms::CreateStruct*>(lParam);
    // The link is made before dispatch, so the pane already knows its window when its own
    // WM_CREATE handling runs. A window that already has a pane keeps it.
    if (create->createParams && PaneOf(hwnd) == nullptr) {
      auto* created = static_cast<IPaneMessages*>(create->createParams);
      wm.SetWindowLongPtr(hwnd, forms::GWLP_USERDATA, reinterpret_cast<forms::LParam>(created));
      created->KeepWindow(hwnd);
    }
  }
  IPaneMessages* pane = PaneOf(hwnd);
  if (pane == nullptr) return wm.DefWindowProc(hwnd, msg, wParam, lParam);
  forms::LResult result = 0;
  try {
    result = pane->WindowProc(hwnd, msg, wParam, lParam);
  } catch (...) {
    // A failure inside a pane's handler is swallowed: the window goes on.
    result = 0;
  }
  // This runs after the catch, so the link is cut even when the pane's WM_DESTROY handling threw.
  if (msg == forms::WM_DESTROY) {
    pane->LetGoOfWindow(hwnd);
    wm.SetWindowLongPtr(hwnd, forms::GWLP_USERDATA, 0);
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

void ForgetPane(const IPaneMessages* pane) {
  forms::Desktop* desktop = forms::Desktop::Live();
  if (desktop == nullptr) return;
  // The comparison passes over listed windows that are gone or now hold a different pane.
  for (const forms::Hwnd hwnd : pane->KeptWindows())
    if (PaneOf(hwnd) == pane) desktop->Windows().SetWindowLongPtr(hwnd, forms::GWLP_USERDATA, 0);
}

}  // namespace panely

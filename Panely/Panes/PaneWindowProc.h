// PaneWindowProc: the one window procedure of every pane class, and
// PaneWindowMap, the library's map from a pane's window to its pane. A
// window enters the map at WM_CREATE, with the pane its creation parameter
// names, and leaves it at WM_DESTROY; messages before WM_CREATE, and for
// windows not in the map, get default processing.
#pragma once

#include <map>
#include <string_view>

#include "Forms/WindowDefs.h"

namespace panely {

class CPaneWindow;

using PaneWindowMap = std::map<forms::Hwnd, CPaneWindow*>;
PaneWindowMap& ThePaneWindowMap();

forms::LResult PaneWindowProc(forms::Hwnd hwnd, std::uint32_t msg, forms::WParam wParam,
                              forms::LParam lParam);

// Registers a pane class with PaneWindowProc under the instance, when it is
// not known for that instance yet: class style 0, no extra bytes, icon,
// cursor or menu, background brush value 5 (system colour 4 plus one).
void RegisterPaneClass(std::string_view name, forms::Instance instance);

// Forgets every entry of a pane (a pane object that goes before its window).
void ForgetPane(const CPaneWindow* pane);

}  // namespace panely

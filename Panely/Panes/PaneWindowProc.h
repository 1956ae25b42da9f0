// PaneWindowProc: the one window procedure of every pane class. A window
// keeps its pane in its user data (GWLP_USERDATA) from WM_CREATE, with the
// pane its creation parameter names, to WM_DESTROY; messages before
// WM_CREATE, and for windows without a pane, get default processing.
#pragma once

#include <string_view>

#include "Forms/Common/WindowDefs.h"
#include "Panely/Panes/IPaneMessages.h"

namespace panely {

// The pane a window keeps; null for none.
IPaneMessages* PaneOf(forms::Hwnd hwnd);

forms::LResult PaneWindowProc(forms::Hwnd hwnd, std::uint32_t msg, forms::WParam wParam,
                              forms::LParam lParam);

// Registers a pane class with PaneWindowProc under the instance, when it is
// not known for that instance yet: class style 0, no extra bytes, icon,
// cursor or menu, background brush value 5 (system colour 4 plus one).
void RegisterPaneClass(std::string_view name, forms::Instance instance);

// Every window that keeps the pane lets go of it (a pane object that goes
// before its windows).
void ForgetPane(const IPaneMessages* pane);

}  // namespace panely

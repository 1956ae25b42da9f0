// The state behind a window of one of the built-in control classes (button,
// static, edit, tree view, tab control, progress bar, dialog). The window
// manager gives each message for such a window to its control first; what
// the control does not handle goes to default processing.
#pragma once

#include <cstdint>

#include "Forms/Common/WindowDefs.h"

namespace forms {

class WindowManager;

class NativeControl {
 public:
  virtual ~NativeControl() = default;
  // Handles a message; sets handled when default processing must not run.
  virtual LResult Handle(WindowManager& wm, Hwnd hwnd, std::uint32_t msg, WParam wParam,
                         LParam lParam, bool& handled) = 0;
};

}  // namespace forms

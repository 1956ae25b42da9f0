// IPaneMessages: what the pane window procedure asks of the pane a window
// keeps in its user data: its messages, and the windows that keep it from
// their WM_CREATE to their WM_DESTROY. Every pane (CPaneWindow) implements
// it as its only base, so a pane handed to a window as its creation
// parameter is this interface at the same address, and the procedure need
// not know the panes.
#pragma once

#include <cstdint>
#include <vector>

#include "Forms/Common/WindowDefs.h"

namespace panely {

class IPaneMessages {
 public:
  virtual forms::LResult WindowProc(forms::Hwnd hwnd, std::uint32_t msg, forms::WParam wParam,
                                    forms::LParam lParam) = 0;
  // The window keeps the pane from its WM_CREATE on.
  virtual void KeepWindow(forms::Hwnd hwnd) = 0;
  // The window is destroyed: it lets go of the pane, which forgets it when
  // it is the pane's own window.
  virtual void LetGoOfWindow(forms::Hwnd hwnd) = 0;
  virtual const std::vector<forms::Hwnd>& KeptWindows() const = 0;

 protected:
  ~IPaneMessages() = default;
};

}  // namespace panely

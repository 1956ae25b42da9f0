// What the window manager tells the one watcher it is given: a window
// changed (its text, its visibility, a progress bar's position or range) or
// was destroyed. The progress line is that watcher; as it reads the windows
// through the window manager, the window manager knows it through this
// interface only.
#pragma once

#include "Forms/Common/WindowDefs.h"

namespace forms {

class WindowManager;

class WindowWatcher {
 public:
  virtual ~WindowWatcher() = default;
  virtual void Changed(WindowManager& wm, Hwnd hwnd) = 0;
};

}  // namespace forms

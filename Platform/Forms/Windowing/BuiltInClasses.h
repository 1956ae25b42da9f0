// The window classes built into the window manager: button, static, progress
// bar, tab control, tree view and dialog, in the order the window manager
// registers them. The window manager stands below the classes, which reach
// the desktop around it, so it only declares what it registers; the classes
// themselves (Native/) define it.
#pragma once

#include <vector>

#include "Forms/Windowing/WindowClass.h"

namespace forms {

std::vector<WindowClass> BuiltInClasses();

}  // namespace forms

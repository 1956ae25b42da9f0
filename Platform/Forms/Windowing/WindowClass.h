// A registered window class: the name windows are created under, the
// procedure every window of the class starts with, and its look.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Forms/Common/WindowDefs.h"
#include "Forms/Windowing/NativeControl.h"

namespace forms {

struct WindowClass {
  std::string name;              // class name, letter case ignored
  std::uint32_t style = 0;       // class style
  WindowProc proc;               // procedure of every window of the class
  Instance instance = 0;         // module that registered it (0: built into the system)
  std::intptr_t background = 0;  // brush value (a system colour index + 1)
  std::intptr_t cursor = 0;      // cursor shown over the windows, 0 none
  std::intptr_t icon = 0;        // icon, 0 none
  std::string menuName;          // menu resource, empty none
  // Built-in control classes create the state behind each window.
  std::function<std::unique_ptr<NativeControl>()> makeControl;
};

}  // namespace forms

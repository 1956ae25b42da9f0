// One native window: its handle, class, caption, styles, place in the window
// tree and procedure. Held by the window manager; callers use handles.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Forms/Common/WindowDefs.h"
#include "Forms/Windowing/NativeControl.h"

namespace forms {

struct Window {
  Hwnd handle = 0;                         // the window's handle
  std::string className;                   // class it was created under
  std::string text;                        // caption or control text
  std::uint32_t style = 0;                 // WS_* and the class's own style bits
  std::uint32_t exStyle = 0;               // WS_EX_*
  Hwnd parent = 0;                         // parent window of a child; 0 at the top level
  Hwnd owner = 0;                          // owner of a top-level window, 0 none
  std::intptr_t id = 0;                    // control id of a child window
  LParam userData = 0;                     // GWL_USERDATA
  Instance instance = 0;                   // module instance given at creation
  Rect rect;                               // window rectangle in the parent's client coordinates
                                           // (screen coordinates at the top level)
  WindowProc proc;                         // the class's procedure
  std::vector<Hwnd> children;              // child windows, front of the z-order first
  std::unique_ptr<NativeControl> control;  // state of a built-in control class
  std::intptr_t font = 0;                  // font set with WM_SETFONT
  bool created = false;                    // WM_CREATE has been answered
  bool destroying = false;                 // DestroyWindow is running on it
  bool invalid = false;                    // needs painting

  bool Visible() const { return (style & WS_VISIBLE) != 0; }
  bool Enabled() const { return (style & WS_DISABLED) == 0; }
  bool IsChild() const { return (style & WS_CHILD) != 0; }
};

}  // namespace forms

// The built-in "Static" class: a text or picture. Painting asks the parent
// for its colours with WM_CTLCOLORSTATIC and draws the text with the brush
// the parent answers.
#pragma once

#include "Forms/Windowing/NativeControl.h"
#include "Forms/Windowing/WindowClass.h"

namespace forms {

class NativeStatic : public NativeControl {
 public:
  static WindowClass Class();
  LResult Handle(WindowManager& wm, Hwnd hwnd, std::uint32_t msg, WParam wParam, LParam lParam,
                 bool& handled) override;
};

}  // namespace forms

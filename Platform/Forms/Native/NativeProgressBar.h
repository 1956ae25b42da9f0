// The built-in progress bar class "msctls_progress32": a range, a step and
// a position, set and read by messages. Stepping past the upper bound
// starts again from the lower one.
#pragma once

#include "Forms/Windowing/NativeControl.h"
#include "Forms/Windowing/WindowClass.h"

namespace forms {

class NativeProgressBar : public NativeControl {
 public:
  static WindowClass Class();
  LResult Handle(WindowManager& wm, Hwnd hwnd, std::uint32_t msg, WParam wParam, LParam lParam,
                 bool& handled) override;

  std::int32_t Position() const { return pos_; }
  std::int32_t Lower() const { return low_; }
  std::int32_t Upper() const { return high_; }

 private:
  std::int32_t Clamp(std::int32_t pos) const;
  std::int32_t low_ = 0, high_ = 100, pos_ = 0, step_ = 10;
};

}  // namespace forms

// The built-in progress bar class "msctls_progress32": a range, a step and
// a position, set and read by messages. Stepping past the upper bound
// starts again from the lower one.
#pragma once

#include "Forms/Native/NativeControl.h"
#include "Forms/WindowClass.h"

namespace forms {

constexpr std::uint32_t PBM_SETRANGE = WM_USER + 1;
constexpr std::uint32_t PBM_SETPOS = WM_USER + 2;
constexpr std::uint32_t PBM_DELTAPOS = WM_USER + 3;
constexpr std::uint32_t PBM_SETSTEP = WM_USER + 4;
constexpr std::uint32_t PBM_STEPIT = WM_USER + 5;
constexpr std::uint32_t PBM_SETRANGE32 = WM_USER + 6;
constexpr std::uint32_t PBM_GETRANGE = WM_USER + 7;
constexpr std::uint32_t PBM_GETPOS = WM_USER + 8;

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

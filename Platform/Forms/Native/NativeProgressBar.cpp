/*
 * Implements the progress bar class as a small state machine driven by messages. Handle changes
 * the range, position and step, and the setters answer the value they replace. Range changes and
 * direct position changes go through Clamp, while stepping has its own wrap-around.
 */
#include "Forms/Native/NativeProgressBar.h"

#include <algorithm>

namespace forms {

WindowClass NativeProgressBar::Class() {
  WindowClass c;
  c.name = std::string(kProgressBarClass);
  c.makeControl = [] { return std::make_unique<NativeProgressBar>(); };
  return c;
}

std::int32_t NativeProgressBar::Clamp(std::int32_t pos) const {
  // Relies on low_ <= high_, which the range messages ensure by swapping reversed bounds.
  return std::max(low_, std::min(pos, high_));
}

LResult NativeProgressBar::Handle(WindowManager&, Hwnd, std::uint32_t msg, WParam wParam,
                                  LParam lParam, bool& handled) {
  handled = true;
  const std::int32_t old = pos_;
  switch (msg) {
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
      // The old range is packed with the upper bound in the high word, 16 bits each: 0 to 100
      // answers 100 * 65536 = 6553600.
      const LResult previous = (static_cast<LResult>(high_ & 0xFFFF) << 16) | (low_ & 0xFFFF);
      if (msg == PBM_SETRANGE) {
        low_ = static_cast<std::int32_t>(lParam & 0xFFFF);
        high_ = static_cast<std::int32_t>((lParam >> 16) & 0xFFFF);
      } else {
        low_ = static_cast<std::int32_t>(wParam);
        high_ = static_cast<std::int32_t>(lParam);
      }
      if (high_ < low_) std::swap(low_, high_);
      // A narrower range can leave the position outside, so it is pulled back in.
      pos_ = Clamp(pos_);
      return previous;
    }
    case PBM_GETRANGE:
      return wParam ? low_ : high_;
    case PBM_SETPOS:
      pos_ = Clamp(static_cast<std::int32_t>(wParam));
      return old;
    case PBM_DELTAPOS:
      pos_ = Clamp(pos_ + static_cast<std::int32_t>(wParam));
      return old;
    case PBM_SETSTEP: {
      const std::int32_t previous = step_;
      step_ = static_cast<std::int32_t>(wParam);
      return previous;
    }
    case PBM_STEPIT: {
      std::int32_t next = pos_ + step_;
      const std::int32_t span = high_ - low_;
      // From 95 a step of 10 reaches 105 and wraps to 5 in a range of 0 to 100; landing exactly on
      // 100 stays there. The span test avoids a division by zero when both bounds are equal.
      if (next > high_) next = span > 0 ? low_ + (next - low_) % span : low_;
      pos_ = next;
      return old;
    }
    case PBM_GETPOS:
      return pos_;
    default:
      handled = false;
      return 0;
  }
}

}  // namespace forms

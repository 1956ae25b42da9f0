/*
 * Converts measures between units by way of twips. Factors for pixels follow the current
 * resolution, so changing it alters later conversions and the screen's size in twips but not its
 * size in pixels. ScaleX and ScaleY keep fractions, while the whole-number conversions round.
 */
#include "Forms/Common/Screen.h"

#include <cmath>

#include "Automation/AutomationError.h"

namespace forms {

namespace {
constexpr ole::ErrorNumber kInvalidPropertyValue = 380;
}

void Screen::SetSize(std::int32_t widthPx, std::int32_t heightPx) {
  // Both sizes are checked before either is stored, so a refused call changes nothing.
  if (widthPx < 1 || heightPx < 1) ole::Raise(kInvalidPropertyValue, "Screen::SetSize");
  widthPx_ = widthPx;
  heightPx_ = heightPx;
}

void Screen::SetDpi(std::int32_t dpi) {
  // The resolution is a divisor in the twips-per-pixel factors, so zero must not get in.
  if (dpi < 1) ole::Raise(kInvalidPropertyValue, "Screen::SetDpi");
  dpi_ = dpi;
}

std::int32_t Screen::Width() const { return PixelsToTwipsX(widthPx_); }
std::int32_t Screen::Height() const { return PixelsToTwipsY(heightPx_); }

double Screen::TwipsPer(ScaleMode mode, bool horizontal) const {
  switch (mode) {
    case vbTwips:
      return 1.0;
    case vbPoints:
      return 20.0;
    case vbPixels:
      return horizontal ? TwipsPerPixelX() : TwipsPerPixelY();
    case vbCharacters:
      return horizontal ? 120.0 : 240.0;
    case vbInches:
      return 1440.0;
    case vbMillimeters:
      return 1440.0 / 25.4;
    case vbCentimeters:
      return 1440.0 / 2.54;
    case vbHimetric:
      return 1440.0 / 2540.0;
    case vbUser:
      break;
  }
  // Also reached by a value outside the enum; converting vbUser to itself raises too.
  ole::Raise(ole::rt::kInvalidCall, "Screen::Scale", "A scale mode of the user has no fixed size");
}

double Screen::ScaleX(double value, ScaleMode from, ScaleMode to) const {
  // At 96 dots per inch, 2 inches become 2 * 1440 / 15 = 192 pixels.
  return value * TwipsPer(from, true) / TwipsPer(to, true);
}

double Screen::ScaleY(double value, ScaleMode from, ScaleMode to) const {
  return value * TwipsPer(from, false) / TwipsPer(to, false);
}

std::int32_t Screen::TwipsToPixelsX(std::int32_t twips) const {
  // At 15 twips per pixel, 7 twips give 0 and 8 give 1.
  return static_cast<std::int32_t>(std::lround(twips / TwipsPerPixelX()));
}
std::int32_t Screen::TwipsToPixelsY(std::int32_t twips) const {
  return static_cast<std::int32_t>(std::lround(twips / TwipsPerPixelY()));
}
std::int32_t Screen::PixelsToTwipsX(std::int32_t pixels) const {
  return static_cast<std::int32_t>(std::lround(pixels * TwipsPerPixelX()));
}
std::int32_t Screen::PixelsToTwipsY(std::int32_t pixels) const {
  return static_cast<std::int32_t>(std::lround(pixels * TwipsPerPixelY()));
}

}  // namespace forms

// The headless screen: its size in pixels and its resolution, from which the
// twips-per-pixel factor follows (1440 twips per inch). 1280 x 1024 at 96
// dots per inch by default (15 twips per pixel); tests change it to try
// placements near the screen's edges.
#pragma once

#include <cstdint>

namespace forms {

// Units of ScaleX and ScaleY.
enum ScaleMode : std::int16_t {
  vbUser = 0,
  vbTwips = 1,
  vbPoints = 2,
  vbPixels = 3,
  vbCharacters = 4,
  vbInches = 5,
  vbMillimeters = 6,
  vbCentimeters = 7,
  vbHimetric = 8,
};

// Mouse pointers of forms and of the screen.
enum MousePointer : std::int16_t {
  vbDefault = 0,
  vbArrow = 1,
  vbCrosshair = 2,
  vbIbeam = 3,
  vbHourglass = 11,
};

class Screen {
 public:
  std::int32_t WidthPixels() const { return widthPx_; }
  std::int32_t HeightPixels() const { return heightPx_; }
  std::int32_t Dpi() const { return dpi_; }
  void SetSize(std::int32_t widthPx, std::int32_t heightPx);  // raises 380 for sizes below 1
  void SetDpi(std::int32_t dpi);                              // raises 380 for values below 1

  // Twips per pixel (Screen.TwipsPerPixelX/Y).
  double TwipsPerPixelX() const { return 1440.0 / dpi_; }
  double TwipsPerPixelY() const { return 1440.0 / dpi_; }
  // Screen size in twips.
  std::int32_t Width() const;
  std::int32_t Height() const;
  // The device's logical pixels per inch (LOGPIXELSX/LOGPIXELSY).
  std::int32_t LogPixelsY() const { return dpi_; }

  // Converts a horizontal or vertical measure between two scale modes.
  // vbUser is not a fixed unit and raises 5.
  double ScaleX(double value, ScaleMode from, ScaleMode to) const;
  double ScaleY(double value, ScaleMode from, ScaleMode to) const;

  // Twips <-> pixels, rounded to whole pixels or twips.
  std::int32_t TwipsToPixelsX(std::int32_t twips) const;
  std::int32_t TwipsToPixelsY(std::int32_t twips) const;
  std::int32_t PixelsToTwipsX(std::int32_t pixels) const;
  std::int32_t PixelsToTwipsY(std::int32_t pixels) const;

  std::int16_t MousePointer() const { return mousePointer_; }
  void MousePointer(std::int16_t pointer) { mousePointer_ = pointer; }

 private:
  double TwipsPer(ScaleMode mode, bool horizontal) const;

  std::int32_t widthPx_ = 1280;
  std::int32_t heightPx_ = 1024;
  std::int32_t dpi_ = 96;
  std::int16_t mousePointer_ = vbDefault;
};

}  // namespace forms

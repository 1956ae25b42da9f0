// A picture as forms, buttons and image lists hold it: a bitmap resource of
// a library (its identifier and size) with its pixels as bytes, or no
// picture at all. Libraries keep their bitmaps as small data tables and hand
// them over as Pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace forms {

struct Picture {
  std::int32_t resourceId = 0;     // the library's bitmap identifier, 0 when not from a resource
  std::int32_t width = 0;          // pixels
  std::int32_t height = 0;         // pixels
  std::int16_t bitsPerPixel = 0;   // 4 for 16 colours, 8 for 256
  std::vector<std::uint8_t> bits;  // pixel data as the resource holds it (may be empty)

  bool IsEmpty() const { return width == 0 && height == 0 && resourceId == 0; }
  // "bitmap 101 16x16" or "(none)"
  std::string Describe() const;
  bool operator==(const Picture&) const = default;
};

}  // namespace forms

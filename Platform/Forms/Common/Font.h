// A font as forms and controls carry it: a value with face name, size in
// points, style flags and character set. No glyphs exist headless; text
// measures come from a fixed rule (each character half an em wide, a line
// 1.2 em high) so layouts that depend on text size are deterministic.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Forms/Common/Utf8.h"

namespace forms {

struct Font {
  std::string name = "MS Sans Serif";  // face name, any text accepted
  double size = 8.25;                  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikethrough = false;
  std::int16_t weight = 400;  // 400 normal, 700 bold
  std::int16_t charset = 0;   // 0 ANSI, 128 Japanese, 129 Korean, 134 and 136 Chinese

  // Width and height of a text in twips (characters counted as UTF-8 code points).
  std::int32_t TextWidth(std::string_view text) const;
  std::int32_t TextHeight() const;

  // "MS Sans Serif 8.25pt bold charset=0"
  std::string Describe() const;

  bool operator==(const Font&) const = default;
};

}  // namespace forms

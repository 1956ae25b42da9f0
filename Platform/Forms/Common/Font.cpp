#include "Forms/Common/Font.h"

#include <cmath>

#include "Automation/Locale.h"

namespace forms {

std::int32_t Font::TextWidth(std::string_view text) const {
  // An em is the font size in twips (20 twips per point); a character is half of it.
  return static_cast<std::int32_t>(std::lround(CodePointCount(text) * size * 10.0));
}

std::int32_t Font::TextHeight() const {
  return static_cast<std::int32_t>(std::lround(size * 20.0 * 1.2));
}

std::string Font::Describe() const {
  std::string text = name + " " + ole::FormatTrimmed(size, 2, ole::Locale::Invariant()) + "pt";
  if (bold) text += " bold";
  if (italic) text += " italic";
  if (underline) text += " underline";
  if (charset != 0) text += " charset=" + std::to_string(charset);
  return text;
}

}  // namespace forms

/*
 * Converts between narrow, automation, wide and GUID texts, and reads leading integers. The wide
 * conversion takes one code point at a time from Decode, which moves the shared index only on
 * success, and gives up at the first invalid sequence.
 */
#include "Panely/Common/mText.h"

#include <cstdint>

namespace panely {
namespace {

// The code point of the UTF-8 sequence at text[i]; advances i past it.
// Nothing for an invalid sequence.
std::optional<char32_t> Decode(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  char32_t cp = 0;
  // The smallest code point that needs this length; a lower result is an overlong form, as C0 80,
  // which decodes to 0, below 0x80.
  char32_t least = 0;
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, cp = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, cp = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, cp = lead & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  if (i + length > text.size()) return std::nullopt;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return std::nullopt;
    // Each continuation byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC.
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  i += length;
  return cp;
}

}  // namespace

std::optional<std::string> BstrToText(const std::string* text) {
  if (!text) return std::nullopt;
  return *text;
}

bool TextToBstr(const char* text, std::string& out) {
  out = text ? text : "";
  return text != nullptr;
}

bool TextToWide(const char* text, std::u16string& out) {
  out.clear();
  if (!text) return false;
  const std::string_view narrow(text);
  // Built aside so that out stays empty when a later sequence proves invalid.
  std::u16string wide;
  for (std::size_t i = 0; i < narrow.size();) {
    const std::optional<char32_t> cp = Decode(narrow, i);
    if (!cp) return false;
    if (*cp < 0x10000) {
      wide += static_cast<char16_t>(*cp);
    } else {
      // Splits into a surrogate pair: U+1F600 leaves 0xF600, giving D83D and DE00.
      const char32_t v = *cp - 0x10000;
      wide += static_cast<char16_t>(0xD800 + (v >> 10));
      wide += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
    }
  }
  out = std::move(wide);
  return true;
}

std::string GuidToText(const ole::Guid& guid) { return guid.ToString(); }

std::optional<ole::Guid> TextToGuid(std::string_view text) {
  // The size test comes first because front() and back() need a non-empty text.
  if (text.size() != 38 || text.front() != '{' || text.back() != '}') return std::nullopt;
  return ole::Guid::Parse(text);
}

std::int32_t LeadingNumber(std::string_view text) {
  std::size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  std::int64_t value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    value = value * 10 + (text[at] - '0');
    // Leaving here keeps the 64-bit value from overflowing on long digit runs. "-2147483648" also
    // exits here, with its exact value.
    if (value > INT32_MAX) return negative ? INT32_MIN : INT32_MAX;
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace panely

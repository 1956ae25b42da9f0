/*
 * Decides which multi-byte characters a file can hold unchanged, and turns escapes back into
 * single bytes. CarriedLength refuses the very range that Decode treats as escapes, so a text's
 * own characters from that range cannot be mistaken for them. Both use the same bounds-checked
 * helpers, so a sequence cut off by the end of the text simply does not match.
 */
#include "Tavlo/Documents/ByteEscape.h"

#include <cstring>

namespace tavlo {
namespace {

bool Continues(std::string_view text, std::size_t at) {
  return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
}

// Whether the byte at `at` lies in [low, high].
bool Within(std::string_view text, std::size_t at, unsigned char low, unsigned char high) {
  if (at >= text.size()) return false;
  const auto byte = static_cast<unsigned char>(text[at]);
  return byte >= low && byte <= high;
}

}  // namespace

std::size_t ByteEscape::CarriedLength(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead >= 0xC2 && lead <= 0xDF) return Continues(text, at + 1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    // The second byte's range keeps out overlong forms and surrogates (ED A0
    // and up); the escape's own characters (EE 80 to EE 83) are escaped.
    const unsigned char low = lead == 0xE0 ? 0xA0 : lead == kLead ? 0x84 : 0x80;
    // ED stops at 9F because ED A0 would begin a surrogate.
    const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
    if (!Within(text, at + 1, low, high) || !Continues(text, at + 2)) return 0;
    const bool noCharacter = lead == 0xEF && static_cast<unsigned char>(text[at + 1]) == 0xBF &&
                             static_cast<unsigned char>(text[at + 2]) >= 0xBE;  // U+FFFE, U+FFFF
    return noCharacter ? 0 : 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    // F0 below 90 would be overlong; F4 above 8F would pass U+10FFFF.
    const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
    return Within(text, at + 1, low, high) && Continues(text, at + 2) && Continues(text, at + 3) ? 4 : 0;
  }
  return 0;
}

std::string ByteEscape::Decode(std::string_view text) {
  std::string decoded;
  Decode(text, decoded);
  return decoded;
}

void ByteEscape::Decode(std::string_view text, std::string& into) {
  // Without a lead byte there is nothing to undo, so the text is copied in one go.
  const void* first = std::memchr(text.data(), kLead, text.size());
  if (first == nullptr) {
    into.assign(text);
    return;
  }
  into.clear();
  into.reserve(text.size());
  std::size_t from = 0;
  for (std::size_t at = static_cast<std::size_t>(static_cast<const char*>(first) - text.data()); at < text.size();
       ++at) {
    // Other characters starting with EE fail this test and stay in the pending run that begins at
    // from.
    if (static_cast<unsigned char>(text[at]) != kLead || !Within(text, at + 1, 0x80, 0x83) || !Continues(text, at + 2))
      continue;
    into.append(text, from, at - from);
    // EE 83 AE gives 3 and 2E, which join to the byte EE. It goes straight to the output and is
    // not scanned again.
    const auto high = static_cast<unsigned char>(text[at + 1]) & 0x03;
    const auto low = static_cast<unsigned char>(text[at + 2]) & 0x3F;
    into += static_cast<char>((high << 6) | low);
    // Two here and one from the loop step over the three-byte escape.
    at += kEscapedSize - 1;
    from = at + 1;
  }
  into.append(text, from, std::string_view::npos);
}

}  // namespace tavlo

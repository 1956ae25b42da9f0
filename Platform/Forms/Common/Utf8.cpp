/*
 * Finds character positions in UTF-8 by counting the bytes that are not continuation bytes, and
 * encodes single code points. CharSlice gets both its ends from ByteOffset, which scans from the
 * start of the text on each call.
 */
#include "Forms/Common/Utf8.h"

#include <algorithm>

namespace forms {

namespace {
// Continuation bytes have 10 as their top two bits.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

std::size_t CodePointCount(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return !IsContinuation(static_cast<unsigned char>(c));
  }));
}

std::size_t ByteOffset(std::string_view text, std::size_t index) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsContinuation(static_cast<unsigned char>(text[i]))) continue;
    // For the bytes 61 C3 A9 62, index 2 skips A9 and returns offset 3.
    if (seen == index) return i;
    ++seen;
  }
  return text.size();
}

std::string_view CharSlice(std::string_view text, std::size_t start, std::size_t count) {
  const std::size_t from = ByteOffset(text, start);
  const std::size_t to = ByteOffset(text, start + count);
  // Offsets stop at the text's size, so a start past the end gives an empty slice. The view points
  // into the caller's bytes and must not outlive them.
  return text.substr(from, to - from);
}

std::string EncodeCodePoint(std::int32_t cp) {
  std::string out;
  const auto u = static_cast<std::uint32_t>(cp);
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    // U+00E9 gives C3 (C0 | 3), then A9 (80 | 29).
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (u >> 18));
    out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
  return out;
}

bool IsTextCharacter(std::int32_t cp) {
  // Negative values fail the first test as well.
  if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return false;
  if (cp >= 0xD800 && cp < 0xE000) return false;
  return cp <= 0x10FFFF;
}

}  // namespace forms

#include "Tavlo/Documents/Base64.h"

#include <array>

namespace tavlo {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each character's value; what else a character means in a text read.
constexpr std::uint8_t kSpace = 64, kPadding = 65, kForeign = 255;
constexpr std::array<std::uint8_t, 256> kValues = [] {
  std::array<std::uint8_t, 256> values{};
  values.fill(kForeign);
  for (std::uint8_t v = 0; v < 64; ++v) values[static_cast<unsigned char>(kAlphabet[v])] = v;
  for (unsigned char c : {' ', '\n', '\r', '\t'}) values[c] = kSpace;
  values['='] = kPadding;
  return values;
}();

}  // namespace

std::string Base64::Encode(const std::vector<std::uint8_t>& bytes) {
  std::string out((bytes.size() + 2) / 3 * 4, '=');
  char* at = out.data();
  for (std::size_t i = 0; i < bytes.size(); i += 3, at += 4) {
    std::uint32_t n = std::uint32_t(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= std::uint32_t(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) n |= bytes[i + 2];
    at[0] = kAlphabet[(n >> 18) & 63];
    at[1] = kAlphabet[(n >> 12) & 63];
    if (i + 1 < bytes.size()) at[2] = kAlphabet[(n >> 6) & 63];
    if (i + 2 < bytes.size()) at[3] = kAlphabet[n & 63];
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> Base64::Decode(std::string_view text) {
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  // Groups of four characters with no blank or padding among them, the
  // usual text, go three bytes at a time; the rest goes a character at a time.
  std::size_t at = 0;
  for (; at + 4 <= text.size(); at += 4) {
    const std::uint8_t a = kValues[static_cast<unsigned char>(text[at])];
    const std::uint8_t b = kValues[static_cast<unsigned char>(text[at + 1])];
    const std::uint8_t c = kValues[static_cast<unsigned char>(text[at + 2])];
    const std::uint8_t d = kValues[static_cast<unsigned char>(text[at + 3])];
    if ((a | b | c | d) >= 64) break;  // a blank, padding or a foreign character
    const std::uint32_t n = std::uint32_t(a) << 18 | std::uint32_t(b) << 12 | std::uint32_t(c) << 6 | d;
    out.push_back(static_cast<std::uint8_t>(n >> 16));
    out.push_back(static_cast<std::uint8_t>(n >> 8));
    out.push_back(static_cast<std::uint8_t>(n));
  }
  std::uint32_t buffer = 0;
  int bits = 0, padding = 0;
  for (char c : text.substr(at)) {
    const std::uint8_t v = kValues[static_cast<unsigned char>(c)];
    if (v == kSpace) continue;
    if (v == kPadding) {
      ++padding;
      continue;
    }
    if (v == kForeign || padding > 0) return std::nullopt;
    buffer = (buffer << 6) | v;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>(buffer >> bits));
    }
  }
  if (padding > 2) return std::nullopt;
  return out;
}

}  // namespace tavlo

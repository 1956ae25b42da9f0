/*
 * Makes, reads, writes and orders 16-byte GUIDs. Parse and ToString share one table that maps text
 * position to memory position, so they stay inverse to each other. New GUIDs draw on a single
 * generator, which starts from the random device unless SeedGuids resets it.
 */
#include "Guid.h"

#include <cstdio>
#include <random>

namespace ole {
namespace {

std::mt19937_64& Generator() {
  static std::mt19937_64 generator{std::random_device{}()};
  return generator;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Built by shifts, so the result is the same whatever the machine's byte order.
std::uint32_t Word(const Guid& g, int k) {
  const auto* b = g.bytes.data() + 4 * k;
  return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
         (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

}  // namespace

void SeedGuids(std::uint64_t seed) { Generator().seed(seed); }

Guid Guid::New() {
  Guid g;
  for (int i = 0; i < 16; i += 8) {
    // Two 64-bit draws fill the 16 bytes, lowest byte first, so one seed gives the same GUIDs
    // everywhere.
    const std::uint64_t r = Generator()();
    for (int k = 0; k < 8; ++k) g.bytes[static_cast<std::size_t>(i + k)] = static_cast<std::uint8_t>(r >> (8 * k));
  }
  // Version 4, variant 1: Data3's high nibble lives in byte 7 (little-endian word).
  g.bytes[7] = static_cast<std::uint8_t>((g.bytes[7] & 0x0F) | 0x40);
  // The top two bits become binary 10, which marks variant 1.
  g.bytes[8] = static_cast<std::uint8_t>((g.bytes[8] & 0x3F) | 0x80);
  return g;
}

// Text layout: {Data1-Data2-Data3-Data4[0..1]-Data4[2..7]}; Data1..3 are little-endian in memory.
static constexpr int kTextOrder[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};

std::optional<Guid> Guid::Parse(std::string_view text) {
  if (text.size() == 38) {
    if (text.front() != '{' || text.back() != '}') return std::nullopt;
    text = text.substr(1, 36);
  }
  if (text.size() != 36) return std::nullopt;
  if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') return std::nullopt;
  Guid g;
  int k = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '-') { ++i; continue; }
    const int hi = HexValue(text[i]), lo = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
    if (hi < 0 || lo < 0 || k >= 16) return std::nullopt;
    // The first pair of digits is the high byte of Data1 and so goes to bytes[3].
    g.bytes[static_cast<std::size_t>(kTextOrder[k++])] = static_cast<std::uint8_t>(hi * 16 + lo);
    i += 2;
  }
  // A stray pair of dashes among the digits is skipped above but leaves k at 15, and is refused
  // here.
  if (k != 16) return std::nullopt;
  return g;
}

std::string Guid::ToString() const {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out(38, '{');
  std::size_t at = 1;
  for (int k = 0; k < 16; ++k) {
    if (k == 4 || k == 6 || k == 8 || k == 10) out[at++] = '-';
    const std::uint8_t byte = bytes[static_cast<std::size_t>(kTextOrder[k])];
    out[at++] = kHex[byte >> 4];
    out[at++] = kHex[byte & 15];
  }
  out[at] = '}';
  return out;
}

std::string NewGuidText() { return Guid::New().ToString(); }

bool GuidLess(const Guid& a, const Guid& b) {
  for (int k = 0; k < 4; ++k) {
    // Signed comparison puts a word of 0x80000000 before 0.
    const auto wa = static_cast<std::int32_t>(Word(a, k)), wb = static_cast<std::int32_t>(Word(b, k));
    if (wa != wb) return wa < wb;
  }
  return false;
}

}  // namespace ole

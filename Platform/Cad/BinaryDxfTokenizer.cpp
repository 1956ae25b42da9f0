/*
 * Reads a binary DXF file held in memory, one pair per call of Next, which answers false once the
 * bytes are used up. The constructor steps over the sentinel and settles the width of the group
 * codes; Next then reads a code, picks the value's layout by KindOfCode and moves at_ past the
 * value. Take and Unsigned are the bounded reads beneath it, and start_ holds the pair's first
 * byte for the error messages.
 */
#include "Cad/BinaryDxfTokenizer.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "Cad/CadError.h"

namespace cad {
namespace {

constexpr std::string_view kSource = "CadReader";

// The sentinel's bytes: a fixed title, CR LF, SUB and NUL.
constexpr char kSentinel[] = {0x41, 0x75, 0x74, 0x6F, 0x43, 0x41, 0x44, 0x20, 0x42, 0x69, 0x6E,
                              0x61, 0x72, 0x79, 0x20, 0x44, 0x58, 0x46, 0x0D, 0x0A, 0x1A, 0x00};

}  // namespace

std::string_view BinaryDxfTokenizer::Sentinel() { return {kSentinel, sizeof kSentinel}; }

BinaryDxfTokenizer::BinaryDxfTokenizer(std::string_view bytes) : bytes_(bytes), at_(Sentinel().size()) {
  // The first pair is (0, "SECTION"): with two-byte codes its code ends in a
  // NUL, with one-byte codes the text follows at once.
  wideCodes_ = bytes_.size() > at_ + 1 && bytes_[at_ + 1] == '\0';
  // Gives Position a meaning before the first Next: byte 22, just after the sentinel.
  start_ = at_;
}

std::string_view BinaryDxfTokenizer::Take(std::size_t count) {
  // at_ cannot be past the end here, since Next returns first, so the subtraction does not wrap
  // below zero.
  if (bytes_.size() - at_ < count)
    RaiseFileError(kSource, "The DXF file ends at " + Position() + " before its EOF marker.");
  const std::string_view taken = bytes_.substr(at_, count);
  at_ += count;
  return taken;
}

std::uint64_t BinaryDxfTokenizer::Unsigned(std::size_t size) {
  const std::string_view bytes = Take(size);
  std::uint64_t value = 0;
  // The last byte is the highest, so the walk runs backwards: bytes 34 12 (hex) give 0x12, then
  // 0x1234.
  for (std::size_t i = size; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[i]);
  return value;
}

bool BinaryDxfTokenizer::Next(DxfPair& pair) {
  if (at_ >= bytes_.size()) return false;
  start_ = at_;
  int code = 0;
  if (wideCodes_) {
    // The cast to 16 bits brings back the sign: FF FF is -1, not 65535.
    code = static_cast<std::int16_t>(Unsigned(2));
  } else {
    code = static_cast<int>(Unsigned(1));
    if (code == 255) code = static_cast<std::int16_t>(Unsigned(2));
  }
  const ValueKind kind = KindOfCode(code);
  pair.code = code;
  pair.text = {};
  pair.number = 0;
  pair.typed = true;
  switch (kind) {
    case ValueKind::kInvalid:
      RaiseFileError(kSource, "The file is not a DXF file: the group code " + std::to_string(code) + " at " +
                                  Position() + " is outside the format's range.");
    case ValueKind::kText: {
      const std::size_t end = bytes_.find('\0', at_);
      if (end == std::string_view::npos)
        RaiseFileError(kSource, "The DXF file ends at " + Position() + " before its EOF marker.");
      pair.text = bytes_.substr(at_, end - at_);
      pair.typed = false;
      at_ = end + 1;
      break;
    }
    case ValueKind::kDouble:
      pair.number = std::bit_cast<double>(Unsigned(8));
      if (!std::isfinite(pair.number))
        RaiseFileError(kSource, "The file is not a DXF file: the value at " + Position() + " is not a number.");
      break;
    case ValueKind::kInt16: pair.number = static_cast<std::int16_t>(Unsigned(2)); break;
    case ValueKind::kInt32: pair.number = static_cast<std::int32_t>(Unsigned(4)); break;
    case ValueKind::kInt64: pair.number = static_cast<double>(static_cast<std::int64_t>(Unsigned(8))); break;
    case ValueKind::kBool: pair.number = static_cast<double>(Unsigned(1)); break;
    case ValueKind::kBinary: pair.text = Take(Unsigned(1)); break;
  }
  return true;
}

}  // namespace cad

// BinaryDxfTokenizer: the pairs of a binary DXF file. After the sentinel each
// pair is its group code (two bytes, little-endian; in files of the oldest
// releases one byte, 255 introducing a two-byte code) and its value typed by
// the code's range: texts ended by a NUL, little-endian integers and IEEE
// doubles, a length byte before binary chunks. A value that runs past the end
// of the bytes, or a number that is not finite, stops reading.
#pragma once

#include "Cad/DxfTokenizer.h"

namespace cad {

class BinaryDxfTokenizer final : public DxfTokenizer {
 public:
  explicit BinaryDxfTokenizer(std::string_view bytes);
  bool Next(DxfPair& pair) override;
  std::string Position() const override { return "byte " + std::to_string(start_); }

  // The 22 bytes every binary DXF file begins with.
  static std::string_view Sentinel();

 private:
  // `count` bytes from the read position, or a file error when fewer remain.
  std::string_view Take(std::size_t count);
  std::uint64_t Unsigned(std::size_t size);  // a little-endian number of `size` bytes

  std::string_view bytes_;
  std::size_t at_ = 0;     // the read position
  std::size_t start_ = 0;  // where the last pair began
  bool wideCodes_ = true;  // group codes take two bytes
};

}  // namespace cad

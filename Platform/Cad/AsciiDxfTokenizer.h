// AsciiDxfTokenizer: the pairs of an ASCII DXF file, a code line then a value
// line, ended by LF or CR LF. A code line holds a whole number in the
// format's ranges, spaces around it allowed; anything else stops reading at
// that line.
#pragma once

#include "Cad/DxfTokenizer.h"

namespace cad {

class AsciiDxfTokenizer final : public DxfTokenizer {
 public:
  explicit AsciiDxfTokenizer(std::string_view bytes) : bytes_(bytes) {}
  bool Next(DxfPair& pair) override;
  std::string Position() const override { return "line " + std::to_string(line_); }

 private:
  // The next line without its end, or false at the end of the bytes.
  bool ReadLine(std::string_view& line);

  std::string_view bytes_;
  std::size_t at_ = 0;    // where the next line begins
  std::size_t read_ = 0;  // lines read so far
  std::size_t line_ = 0;  // the line of the last pair's code
};

}  // namespace cad

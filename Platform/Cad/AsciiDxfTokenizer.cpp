/*
 * Reads a text DXF file as pairs of lines, a group code and then its value. Next() calls
 * ReadLine() twice for each pair; it returns false only when the input ends before a code line and
 * raises a file error for anything malformed.
 */
#include "Cad/AsciiDxfTokenizer.h"

#include <charconv>

#include "Cad/CadError.h"

namespace cad {
namespace {

constexpr std::string_view kSource = "CadReader";

}  // namespace

bool AsciiDxfTokenizer::ReadLine(std::string_view& line) {
  if (at_ >= bytes_.size()) return false;
  std::size_t end = bytes_.find('\n', at_);
  if (end == std::string_view::npos) end = bytes_.size();
  line = bytes_.substr(at_, end - at_);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // Without a final line break this goes one past the end, which the check at the top allows for.
  at_ = end + 1;
  ++read_;
  return true;
}

bool AsciiDxfTokenizer::Next(DxfPair& pair) {
  std::string_view codeLine;
  if (!ReadLine(codeLine)) return false;
  line_ = read_;
  const std::string_view digits = Trimmed(codeLine);
  int code = -1;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
  // The number must fill the whole line: "12x" stops at the x and is refused.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
    RaiseFileError(kSource, "The file is not a DXF file: " + Position() + " holds no group code.");
  if (KindOfCode(code) == ValueKind::kInvalid)
    RaiseFileError(kSource, "The file is not a DXF file: the group code " + std::to_string(code) + " on " +
                                Position() + " is outside the format's range.");
  std::string_view value;
  // A code without a value means the file was cut short.
  if (!ReadLine(value))
    RaiseFileError(kSource, "The DXF file ends at " + Position() + " before its EOF marker.");
  pair.code = code;
  pair.text = value;
  pair.number = 0;
  pair.typed = false;
  return true;
}

}  // namespace cad

// DxfTokenizer: splits the bytes of a DXF file into group-code pairs. The
// ASCII form writes each code and each value on a line of its own; the binary
// form, recognised by its fixed sentinel, writes the same codes as numbers and
// each value typed by its code's range. Both hand the reader the same pairs
// and refuse a code outside the format's ranges, so the reader never sees one.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace cad {

// How the value of a group code is written.
enum class ValueKind { kInvalid, kText, kDouble, kInt16, kInt32, kInt64, kBool, kBinary };
ValueKind KindOfCode(int code);

// A value without the spaces and tabs around it, as codes and words are compared.
inline std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// One group-code pair.
struct DxfPair {
  int code = 0;           // the group code
  std::string_view text;  // the value as written (ASCII), or a text value (binary)
  double number = 0;      // a numeric value of a binary file
  bool typed = false;     // the value came typed (binary) and `number` holds it
};

class DxfTokenizer {
 public:
  virtual ~DxfTokenizer() = default;
  // The next pair, or false at the end of the bytes; a malformed pair is a
  // file error that names where reading stopped.
  virtual bool Next(DxfPair& pair) = 0;
  // Where the last pair began, in the words of a description: "line 12", "byte 120".
  virtual std::string Position() const = 0;

  // Whether the bytes begin with the binary form's sentinel.
  static bool IsBinary(std::string_view bytes);
  // The tokenizer of the bytes' form; the bytes must outlive it.
  static std::unique_ptr<DxfTokenizer> For(std::string_view bytes);
};

}  // namespace cad

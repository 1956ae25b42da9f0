// ByteEscape: how a document file carries the bytes of a text that XML 1.0
// cannot hold: the control characters other than tab, line feed and carriage
// return (shape data strings are built from them), bytes that are no UTF-8,
// and the characters U+FFFE and U+FFFF. Each such byte b is written as the
// private-use character U+E000 + b, and so is each byte of a private-use
// character of that range the text itself holds, so that reading the file
// gives back every text byte for byte. Every XML reader accepts the file;
// the host's reader undoes the escape.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavlo {

class ByteEscape {
 public:
  static constexpr std::size_t kEscapedSize = 3;  // bytes of U+E000 + b in UTF-8

  // The bytes of the character that starts at `at` (a byte of 0x80 or above)
  // when XML carries it as it is; 0 when its first byte is to be escaped.
  static std::size_t CarriedLength(std::string_view text, std::size_t at);
  // Writes the escape of `byte` at `out` (kEscapedSize bytes).
  static void Write(char* out, unsigned char byte) {
    out[0] = static_cast<char>(kLead);
    out[1] = static_cast<char>(0x80 | (byte >> 6));
    out[2] = static_cast<char>(0x80 | (byte & 0x3F));
  }
  // The text with every escape undone.
  static std::string Decode(std::string_view text);
  // The same into `into`, which keeps its storage (a reader filling many
  // cells allocates only for texts longer than the cell held).
  static void Decode(std::string_view text, std::string& into);

 private:
  static constexpr unsigned char kLead = 0xEE;  // first byte of U+E000 .. U+EFFF
};

}  // namespace tavlo

// Text positions counted in characters: controls measure selections and
// lengths in characters, while texts are UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace forms {

// Characters (code points) of a UTF-8 text; a stray byte counts as one.
std::size_t CodePointCount(std::string_view text);
// Byte offset of the character at `index`; the text's size past its end.
std::size_t ByteOffset(std::string_view text, std::size_t index);
// The characters [start, start + count) of a text.
std::string_view CharSlice(std::string_view text, std::size_t start, std::size_t count);
// The UTF-8 encoding of one code point.
std::string EncodeCodePoint(std::int32_t codePoint);
// Whether a typed character enters text: any character of Unicode but the
// control characters (C0, DEL, C1) and what is no character at all
// (surrogate halves, values past U+10FFFF).
bool IsTextCharacter(std::int32_t codePoint);

}  // namespace forms

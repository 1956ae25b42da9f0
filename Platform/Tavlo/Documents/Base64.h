// Base64: the bytes of the summary-information property set inside the XML
// of a document file. Decoding refuses anything that is not strict base64.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

class Base64 {
 public:
  static std::string Encode(const std::vector<std::uint8_t>& bytes);
  // Blanks and line breaks are skipped; nothing for any other stray character.
  static std::optional<std::vector<std::uint8_t>> Decode(std::string_view text);
};

}  // namespace tavlo

// TextDecoder: the texts of a DXF file in UTF-8. Files of AC1021 and later are
// UTF-8 already; older ones are in the code page their header declares
// ($DWGCODEPAGE, "ANSI_1252" when absent or unknown here), converted through
// iconv. "\U+XXXX" escapes become their characters. Bytes that do not decode
// become U+FFFD, so no undecoded byte reaches a name or a text.
#pragma once

#include <iconv.h>

#include <string>
#include <string_view>

namespace cad {

class TextDecoder {
 public:
  TextDecoder();
  ~TextDecoder();
  TextDecoder(const TextDecoder&) = delete;
  TextDecoder& operator=(const TextDecoder&) = delete;

  // The header's version ("AC1032") and code page ("ANSI_1251").
  void Configure(std::string_view version, std::string_view codePage);
  std::string Decode(std::string_view raw);

  // The iconv name of the code page in use ("CP1252"), for tests.
  const std::string& Charset() const { return charset_; }
  bool IsUtf8() const { return utf8_; }

 private:
  void Open(const std::string& charset);
  void AppendConverted(std::string_view raw, std::string& out);

  bool utf8_ = false;
  std::string charset_;
  iconv_t handle_ = reinterpret_cast<iconv_t>(-1);
};

}  // namespace cad

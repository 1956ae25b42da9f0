/*
 * Turns the raw bytes of a text value into UTF-8. Decode passes pure ASCII through, sends other
 * bytes to AppendConverted, and expands the character escapes last. Configure chooses between
 * checking the bytes as UTF-8 and converting them with iconv, so it has to run before any text
 * that depends on the header's settings. The iconv handle is kept between calls and carries
 * conversion state, so one decoder must not serve two threads at once.
 */
#include "Cad/TextDecoder.h"

#include <cerrno>
#include <cstdint>

namespace cad {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
// What iconv_open returns on failure, used here also for "nothing to close".
const iconv_t kNoHandle = reinterpret_cast<iconv_t>(-1);

// U+20AC, for example, takes the three-byte branch and becomes E2 82 AC.
void AppendCodePoint(std::uint32_t c, std::string& out) {
  if (c == 0 || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
    out += kReplacement;
  } else if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The length of the well-formed UTF-8 sequence at the start of `s`, or 0.
std::size_t Utf8Length(std::string_view s) {
  // Reads the first byte unchecked, so `s` must not be empty. The cast keeps bytes from 0x80 up
  // from comparing as negative where char is signed.
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char first = b(0);
  std::size_t length = first < 0x80 ? 1 : first >= 0xC2 && first <= 0xDF ? 2 : first >= 0xE0 && first <= 0xEF ? 3
                                        : first >= 0xF0 && first <= 0xF4 ? 4 : 0;
  if (length == 0 || length > s.size()) return 0;
  for (std::size_t i = 1; i < length; ++i)
    if ((b(i) & 0xC0) != 0x80) return 0;
  // No overlong forms, surrogates or code points past U+10FFFF.
  if (length == 3 && ((first == 0xE0 && b(1) < 0xA0) || (first == 0xED && b(1) >= 0xA0))) return 0;
  if (length == 4 && ((first == 0xF0 && b(1) < 0x90) || (first == 0xF4 && b(1) >= 0x90))) return 0;
  return length;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// "\U+XXXX" escapes turned into their characters.
std::string Unescaped(std::string text) {
  if (text.find("\\U+") == std::string::npos && text.find("\\u+") == std::string::npos) return text;
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    // An escape is seven characters long; one cut short by the end of the text is copied as it
    // stands.
    if (text[i] == '\\' && i + 7 <= text.size() && (text[i + 1] == 'U' || text[i + 1] == 'u') &&
        text[i + 2] == '+') {
      std::uint32_t c = 0;
      bool hex = true;
      for (std::size_t k = 3; k < 7; ++k) {
        const int d = HexDigit(text[i + k]);
        hex = hex && d >= 0;
        c = c << 4 | static_cast<std::uint32_t>(d < 0 ? 0 : d);
      }
      if (hex) {
        AppendCodePoint(c, out);
        i += 7;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

}  // namespace

TextDecoder::TextDecoder() { Configure("", ""); }

TextDecoder::~TextDecoder() {
  if (handle_ != kNoHandle) iconv_close(handle_);
}

// On failure the handle is left as kNoHandle, which Configure tests to fall back.
void TextDecoder::Open(const std::string& charset) {
  if (handle_ != kNoHandle) iconv_close(handle_);
  handle_ = iconv_open("UTF-8", charset.c_str());
  charset_ = charset;
}

// "ANSI_1250" yields "CP1250"; a name of another shape, or one iconv does not know, ends up as
// CP1252.
void TextDecoder::Configure(std::string_view version, std::string_view codePage) {
  // Versions are "AC" and four digits, so they compare as texts.
  utf8_ = version.size() == 6 && version.starts_with("AC") && version >= "AC1021";
  std::string charset = "CP1252";
  if (codePage.size() > 5 && (codePage.starts_with("ANSI_") || codePage.starts_with("ansi_"))) {
    const std::string_view number = codePage.substr(5);
    bool digits = number.size() <= 5;
    for (char c : number) digits = digits && c >= '0' && c <= '9';
    if (digits) charset = "CP" + std::string(number);
  }
  Open(charset);
  if (handle_ == kNoHandle) Open("CP1252");
}

void TextDecoder::AppendConverted(std::string_view raw, std::string& out) {
  if (utf8_ || handle_ == kNoHandle) {
    for (std::size_t i = 0; i < raw.size();) {
      const std::size_t length = Utf8Length(raw.substr(i));
      if (length == 0) {
        // Stepping a single byte finds the next good character again: E2 82 41 gives two
        // replacement marks and then "A".
        out += kReplacement;
        ++i;
      } else {
        out.append(raw.substr(i, length));
        i += length;
      }
    }
    return;
  }
  // Clears any shift state left by the previous text.
  iconv(handle_, nullptr, nullptr, nullptr, nullptr);
  char buffer[256];
  char* in = const_cast<char*>(raw.data());
  std::size_t left = raw.size();
  while (left > 0) {
    char* to = buffer;
    std::size_t room = sizeof buffer;
    const std::size_t done = iconv(handle_, &in, &left, &to, &room);
    out.append(buffer, static_cast<std::size_t>(to - buffer));
    if (done != static_cast<std::size_t>(-1)) continue;
    // The buffer is full but its content is already appended, and iconv has advanced `in` and
    // `left`, so the loop resumes where it stopped.
    if (errno == E2BIG) continue;
    // A byte the code page does not map, or a sequence cut short.
    out += kReplacement;
    ++in;
    --left;
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
  }
}

std::string TextDecoder::Decode(std::string_view raw) {
  bool ascii = true;
  for (char c : raw) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  std::string out;
  if (ascii) {
    out.assign(raw);
  } else {
    out.reserve(raw.size() + 8);
    AppendConverted(raw, out);
  }
  // Escapes are expanded only after conversion, because in some double-byte code pages the second
  // byte of a character can equal a backslash.
  return Unescaped(std::move(out));
}

}  // namespace cad

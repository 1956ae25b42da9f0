#include "Cad/MText.h"

namespace cad {

std::string PlainText(std::string_view mtext) {
  std::string out;
  out.reserve(mtext.size());
  for (std::size_t i = 0; i < mtext.size(); ++i) {
    const char c = mtext[i];
    if (c == '{' || c == '}') continue;
    if (c != '\\' || i + 1 >= mtext.size()) {
      out += c;
      continue;
    }
    const char code = mtext[++i];
    switch (code) {
      case 'P': out += '\n'; break;
      case '~': out += ' '; break;
      case '\\': case '{': case '}': out += code; break;
      // Switches without an argument.
      case 'L': case 'l': case 'O': case 'o': case 'K': case 'k': case 'N': break;
      case 'S': {
        // A stacked text up to its ";": the parts joined by "/".
        const std::size_t end = mtext.find(';', i + 1);
        const std::string_view stack = mtext.substr(i + 1, end == std::string_view::npos ? end : end - i - 1);
        for (char s : stack) out += s == '^' || s == '#' ? '/' : s;
        i = end == std::string_view::npos ? mtext.size() : end;
        break;
      }
      default: {
        // A code with an argument ended by ";" (font, height, colour,
        // width, tracking, alignment, paragraph): dropped whole.
        const std::size_t end = mtext.find(';', i + 1);
        if (code >= 'A' && code <= 'z' && end != std::string_view::npos) {
          i = end;
        } else {
          out += '\\';
          out += code;
        }
      }
    }
  }
  return out;
}

}  // namespace cad

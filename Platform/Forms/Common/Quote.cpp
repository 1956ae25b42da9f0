/*
 * Turns texts into one-line quoted forms; QuoteList passes each element through Quote.
 */
#include "Forms/Common/Quote.h"

namespace forms {

std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Skipping the CR of a CR LF pair leaves the LF to write the break, so the pair yields one \n,
    // as a lone CR does.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (c == '\r' || c == '\n')
      out += "\\n";
    else if (c == '\t')
      out += "\\t";
    else if (c == '"')
      out += "\\\"";
    else
      out += c;
  }
  return out + "\"";
}

std::string QuoteList(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i) out += ", ";
    out += Quote(texts[i]);
  }
  return out + "]";
}

}  // namespace forms

#include "Tavlo/Documents/XmlOut.h"

#include <charconv>

namespace tavlo {

XmlOut::XmlOut() { out_ = "<?xml version=\"1.0\"?>\n"; }

void XmlOut::Indent() { out_.append(static_cast<std::size_t>(depth_), ' '); }

void XmlOut::Escape(std::string_view text, bool attribute) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char* replacement = nullptr;
    switch (text[i]) {
      case '&': replacement = "&amp;"; break;
      case '<': replacement = "&lt;"; break;
      case '>': replacement = "&gt;"; break;
      case '"': replacement = attribute ? "&quot;" : nullptr; break;
      case '\r': replacement = "&#13;"; break;
      case '\n': replacement = attribute ? "&#10;" : nullptr; break;
      case '\t': replacement = attribute ? "&#9;" : nullptr; break;
      default: break;
    }
    if (!replacement) continue;
    out_.append(text.substr(start, i - start));
    out_.append(replacement);
    start = i + 1;
  }
  out_.append(text.substr(start));
}

void XmlOut::Open(std::string_view name) {
  Indent();
  out_ += '<';
  out_.append(name);
}

void XmlOut::Attribute(std::string_view name, std::string_view value) {
  out_ += ' ';
  out_.append(name);
  out_ += "=\"";
  Escape(value, true);
  out_ += '"';
}

void XmlOut::Attribute(std::string_view name, long long value) {
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  Attribute(name, std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

void XmlOut::Number(std::string_view name, double value) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  Attribute(name, ec == std::errc() ? std::string_view(buffer, static_cast<std::size_t>(end - buffer)) : "0");
}

void XmlOut::Text(std::string_view name, std::string_view text) {
  Open(name);
  out_ += '>';
  Escape(text, false);
  out_ += "</";
  out_.append(name);
  out_ += ">\n";
}

void XmlOut::EndEmpty() { out_ += " />\n"; }

void XmlOut::EndStart() {
  out_ += ">\n";
  ++depth_;
}

void XmlOut::Close(std::string_view name) {
  --depth_;
  Indent();
  out_ += "</";
  out_.append(name);
  out_ += ">\n";
}

}  // namespace tavlo

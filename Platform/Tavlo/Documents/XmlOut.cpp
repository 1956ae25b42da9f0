#include "Tavlo/Documents/XmlOut.h"

#include <array>
#include <charconv>

namespace tavlo {
namespace {

// Which bytes a text must escape: kInText everywhere, kInAttribute only in
// attribute values (where pugixml would turn them into spaces or end the value).
constexpr unsigned char kInText = 1;
constexpr unsigned char kInAttribute = 2;
constexpr std::array<unsigned char, 256> kEscaped = [] {
  std::array<unsigned char, 256> table{};
  for (unsigned char c : {'&', '<', '>', '\r'}) table[c] = kInText | kInAttribute;
  for (unsigned char c : {'"', '\n', '\t'}) table[c] = kInAttribute;
  return table;
}();

constexpr std::string_view kHeader = "<?xml version=\"1.0\"?>\n";

}  // namespace

XmlOut::XmlOut() {
  out_.resize(1 << 16);
  Put(kHeader);
}

std::string XmlOut::Take() {
  out_.resize(used_);
  used_ = 0;
  return std::move(out_);
}

void XmlOut::Grow(std::size_t bytes) {
  std::size_t size = out_.size() < 1024 ? 1024 : out_.size();
  while (size - used_ < bytes) size *= 2;
  out_.resize(size);
}

void XmlOut::Indent() {
  const auto spaces = static_cast<std::size_t>(depth_);
  std::memset(Room(spaces), ' ', spaces);
  used_ += spaces;
}

void XmlOut::Escape(std::string_view text, bool attribute) {
  const unsigned char mask = attribute ? kInAttribute : kInText;
  std::size_t i = 0;
  while (i < text.size() && (kEscaped[static_cast<unsigned char>(text[i])] & mask) == 0) ++i;
  if (i == text.size()) {  // the usual text: nothing to escape
    Put(text);
    return;
  }
  std::size_t start = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if ((kEscaped[static_cast<unsigned char>(c)] & mask) == 0) continue;
    std::string_view replacement;
    switch (c) {
      case '&': replacement = "&amp;"; break;
      case '<': replacement = "&lt;"; break;
      case '>': replacement = "&gt;"; break;
      case '"': replacement = "&quot;"; break;
      case '\r': replacement = "&#13;"; break;
      case '\n': replacement = "&#10;"; break;
      default: replacement = "&#9;"; break;  // '\t'
    }
    if (i > start) Put(text.substr(start, i - start));
    Put(replacement);
    start = i + 1;
  }
  if (start < text.size()) Put(text.substr(start));
}

void XmlOut::Open(std::string_view name) {
  Indent();
  Put('<');
  Put(name);
}

void XmlOut::AttributeStart(std::string_view name) {
  char* at = Room(name.size() + 3);
  *at++ = ' ';
  if (!name.empty()) std::memcpy(at, name.data(), name.size());
  at += name.size();
  *at++ = '=';
  *at = '"';
  used_ += name.size() + 3;
}

void XmlOut::Attribute(std::string_view name, std::string_view value) {
  AttributeStart(name);
  Escape(value, true);
  Put('"');
}

void XmlOut::Attribute(std::string_view name, long long value) {
  AttributeStart(name);
  constexpr std::size_t kLongest = 21;  // "-9223372036854775808" and the closing quote
  char* at = Room(kLongest);
  char* end = std::to_chars(at, at + kLongest, value).ptr;
  *end++ = '"';
  used_ += static_cast<std::size_t>(end - at);
}

void XmlOut::Number(std::string_view name, double value) {
  AttributeStart(name);
  constexpr std::size_t kLongest = 32;  // the shortest form of any double is at most 24 characters
  char* at = Room(kLongest + 1);
  auto [end, error] = std::to_chars(at, at + kLongest, value);
  if (error != std::errc()) {
    *at = '0';
    end = at + 1;
  }
  *end++ = '"';
  used_ += static_cast<std::size_t>(end - at);
}

void XmlOut::Text(std::string_view name, std::string_view text) {
  Open(name);
  Put('>');
  Escape(text, false);
  Put("</");
  Put(name);
  Put(">\n");
}

void XmlOut::EndEmpty() { Put(" />\n"); }

void XmlOut::EndStart() {
  Put(">\n");
  ++depth_;
}

void XmlOut::Close(std::string_view name) {
  --depth_;
  Indent();
  Put("</");
  Put(name);
  Put(">\n");
}

}  // namespace tavlo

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
  piece_.resize(kPiece);
  Put(kHeader);
}

std::string XmlOut::Take() {
  piece_.resize(used_);
  if (done_.empty()) return std::move(piece_);
  std::size_t size = piece_.size();
  for (const std::string& piece : done_) size += piece.size();
  std::string text;
  text.reserve(size);
  for (const std::string& piece : done_) text += piece;
  text += piece_;
  return text;
}

void XmlOut::NextPiece(std::size_t bytes) {
  piece_.resize(used_);
  done_.push_back(std::move(piece_));
  piece_ = std::string();
  piece_.resize(bytes > kPiece ? bytes : kPiece);
  used_ = 0;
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
      case '"':
        replacement = "&quot;";
        break;
      case '\r': replacement = "&#13;"; break;
      case '\n':
        replacement = "&#10;";
        break;
      default:
        replacement = "&#9;";
        break;  // '\t'
    }
    if (i > start) Put(text.substr(start, i - start));
    Put(replacement);
    start = i + 1;
  }
  if (start < text.size()) Put(text.substr(start));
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

}  // namespace tavlo

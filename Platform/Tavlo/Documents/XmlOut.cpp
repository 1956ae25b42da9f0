#include "Tavlo/Documents/XmlOut.h"

#include <array>
#include <charconv>

#include "Tavlo/Documents/ByteEscape.h"

namespace tavlo {
namespace {

// Which bytes a text must escape: kInText everywhere, kInAttribute only in
// attribute values (where pugixml would turn them into spaces or end the
// value). The control characters XML 1.0 forbids are escaped everywhere, and
// a byte of 0x80 and above is looked at: it goes as it is when it starts a
// character XML carries.
constexpr unsigned char kInText = 1;
constexpr unsigned char kInAttribute = 2;
constexpr std::array<unsigned char, 256> kEscaped = [] {
  std::array<unsigned char, 256> table{};
  for (unsigned char c : {'&', '<', '>', '\r'}) table[c] = kInText | kInAttribute;
  for (unsigned char c : {'"', '\n', '\t'}) table[c] = kInAttribute;
  for (unsigned c = 0; c < 0x20; ++c)
    if (c != '\t' && c != '\n' && c != '\r') table[c] = kInText | kInAttribute;
  for (unsigned c = 0x80; c < 0x100; ++c) table[c] = kInText | kInAttribute;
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
  // One pass: the runs between escapes are copied whole (the usual text is
  // one run).
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((kEscaped[byte] & mask) == 0) continue;
    if (byte >= 0x80) {
      if (const std::size_t carried = ByteEscape::CarriedLength(text, i); carried != 0) {
        i += carried - 1;
        continue;
      }
    }
    if (i > start) Put(text.substr(start, i - start));
    switch (byte) {
      case '&': Put("&amp;"); break;
      case '<': Put("&lt;"); break;
      case '>': Put("&gt;"); break;
      case '"': Put("&quot;"); break;
      case '\r': Put("&#13;"); break;
      case '\n': Put("&#10;"); break;
      case '\t': Put("&#9;"); break;
      default:
        ByteEscape::Write(Room(ByteEscape::kEscapedSize), byte);
        used_ += ByteEscape::kEscapedSize;
        break;
    }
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

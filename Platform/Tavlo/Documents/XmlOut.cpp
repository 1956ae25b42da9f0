/*
 * Collects XML in a chain of heap buffers and replaces bytes that would not survive a reader.
 * Escaped looks bytes up in a table built at compile time, so only flagged ones reach its switch.
 * When the current buffer has too little left, NextPiece files it in done_ with its used length
 * and starts another; Pieces lists the filed buffers and then the current one, and Take joins that
 * list.
 */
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
  // Tab and line feed are skipped because setting both bits here would escape them in element text
  // too, where they may stand as they are.
  for (unsigned c = 0; c < 0x20; ++c)
    if (c != '\t' && c != '\n' && c != '\r') table[c] = kInText | kInAttribute;
  for (unsigned c = 0x80; c < 0x100; ++c) table[c] = kInText | kInAttribute;
  return table;
}();

constexpr std::string_view kHeader = "<?xml version=\"1.0\"?>\n";

}  // namespace

XmlOut::XmlOut() {
  piece_.bytes = std::make_unique_for_overwrite<char[]>(kPiece);
  piece_.size = kPiece;
  Put(kHeader);
}

std::vector<std::string_view> XmlOut::Pieces() const {
  std::vector<std::string_view> pieces;
  pieces.reserve(done_.size() + 1);
  for (const auto& [piece, used] : done_) pieces.emplace_back(piece.bytes.get(), used);
  pieces.emplace_back(piece_.bytes.get(), used_);
  return pieces;
}

std::string XmlOut::Take() {
  // The sizes are added up first so that the joined text is allocated once. The pieces are copied,
  // not emptied, so the writer still holds its text afterwards.
  std::size_t size = 0;
  const std::vector<std::string_view> pieces = Pieces();
  for (const std::string_view piece : pieces) size += piece.size();
  std::string text;
  text.reserve(size);
  for (const std::string_view piece : pieces) text += piece;
  return text;
}

void XmlOut::NextPiece(std::size_t bytes) {
  done_.emplace_back(std::move(piece_), used_);
  // A request above kPiece gets a buffer of exactly its size: an attribute with a 4-byte name and
  // a 200,000-byte value asks for 4 + 4 + 6 * 200,000 = 1,200,008 bytes, more than the usual
  // 1,048,576.
  piece_.size = bytes > kPiece ? bytes : kPiece;
  piece_.bytes = std::make_unique_for_overwrite<char[]>(piece_.size);
  used_ = 0;
}

char* XmlOut::Escaped(char* at, std::string_view text, bool attribute) {
  const unsigned char mask = attribute ? kInAttribute : kInText;
  // The usual text needs no escape and is copied whole.
  std::size_t i = 0;
  while (i < text.size() && (kEscaped[static_cast<unsigned char>(text[i])] & mask) == 0) ++i;
  at = Copy(at, text.substr(0, i));
  for (; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((kEscaped[byte] & mask) == 0) {
      *at++ = static_cast<char>(byte);
      continue;
    }
    if (byte >= 0x80) {
      if (const std::size_t carried = ByteEscape::CarriedLength(text, i); carried != 0) {
        at = Copy(at, text.substr(i, carried));
        // The loop adds one itself, so a 3-byte character moves i by 2 here.
        i += carried - 1;
        continue;
      }
    }
    switch (byte) {
      case '&': at = Copy(at, "&amp;"); break;
      case '<': at = Copy(at, "&lt;"); break;
      case '>': at = Copy(at, "&gt;"); break;
      case '"': at = Copy(at, "&quot;"); break;
      case '\r': at = Copy(at, "&#13;"); break;
      case '\n': at = Copy(at, "&#10;"); break;
      case '\t': at = Copy(at, "&#9;"); break;
      default:
        ByteEscape::Write(at, byte);
        at += ByteEscape::kEscapedSize;
        break;
    }
  }
  return at;
}

char* XmlOut::Whole(char* at, long long value) { return std::to_chars(at, at + kLongestWhole, value).ptr; }

char* XmlOut::Shortest(char* at, double value) {
  auto [end, error] = std::to_chars(at, at + kLongestNumber, value);
  if (error != std::errc()) {
    *at = '0';
    end = at + 1;
  }
  return end;
}

void XmlOut::Text(std::string_view name, std::string_view text) {
  char* at = Indented(Room(IndentRoom() + 2 * name.size() + 5 + kWorstEscape * text.size()));
  *at++ = '<';
  at = Copy(at, name);
  *at++ = '>';
  // The closing tag follows at once, since a line break or indentation before it would read back
  // as part of the text.
  at = Escaped(at, text, false);
  *at++ = '<';
  *at++ = '/';
  at = Copy(at, name);
  *at++ = '>';
  *at++ = '\n';
  Commit(at);
}

}  // namespace tavlo

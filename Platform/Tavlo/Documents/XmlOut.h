// XmlOut: writes XML text straight into memory, escaping attribute values
// and text so that pugixml reads back exactly what was written (line breaks
// and tabs in attributes survive as character references) and any XML 1.0
// reader accepts it (bytes XML cannot hold go as ByteEscape writes them,
// which the host's reader undoes). Documents are
// large and written often; building the text directly costs a fraction of
// building a tree first. Numbers are written where they go, never escaped
// (no digit needs it), and a text that needs no escaping is copied whole.
// The text grows in pieces of a fixed size, so a large document is copied
// once, when it is taken, and not at all when its pieces are written out.
// Each call makes room once for the most it can write and then writes
// through a local cursor, so the bytes written cost no check each.
#pragma once

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

class XmlOut {
 public:
  XmlOut();
  // "<name", attributes may follow
  void Open(std::string_view name) {
    char* at = Indented(Room(IndentRoom() + 1 + name.size()));
    *at++ = '<';
    Commit(Copy(at, name));
  }
  // The attributes are written in place (their names are known where they
  // are written, so copying one costs a store or two).
  void Attribute(std::string_view name, std::string_view value) {
    char* at = Escaped(AttributeStart(Room(name.size() + 4 + kWorstEscape * value.size()), name), value, true);
    *at++ = '"';
    Commit(at);
  }
  void Attribute(std::string_view name, long long value) {
    char* at = AttributeStart(Room(name.size() + 3 + kLongestWhole), name);
    if (value >= 0 && value < 100) {  // columns, row indexes, flags: most numbers a file holds
      if (value >= 10) *at++ = static_cast<char>('0' + value / 10);
      *at++ = static_cast<char>('0' + value % 10);
    } else {
      at = Whole(at, value);
    }
    *at++ = '"';
    Commit(at);
  }
  // The shortest form that reads back the same. A whole number below
  // 100,000 has no shorter form than its digits, so it is written as the
  // whole number it is (-0 keeps its sign the long way).
  void Number(std::string_view name, double value) {
    constexpr double kWholeBelow = 100000;
    if (value > -kWholeBelow && value < kWholeBelow && value == static_cast<double>(static_cast<int>(value)) &&
        (value != 0 || !std::signbit(value))) {
      Attribute(name, static_cast<long long>(value));
      return;
    }
    char* at = AttributeStart(Room(name.size() + 4 + kLongestNumber), name);
    at = Shortest(at, value);
    *at++ = '"';
    Commit(at);
  }
  void Text(std::string_view name, std::string_view text);  // <name>text</name>
  void EndEmpty() { Put(" />\n"); }                         // the element has no children
  void EndStart() {                                         // ">": children follow
    Put(">\n");
    ++depth_;
  }
  void Close(std::string_view name) {  // "</name>"
    --depth_;
    char* at = Indented(Room(IndentRoom() + 4 + name.size()));
    *at++ = '<';
    *at++ = '/';
    at = Copy(at, name);
    *at++ = '>';
    *at++ = '\n';
    Commit(at);
  }
  std::string Take();
  // The text written so far, piece by piece in order, for writing it out
  // without joining it first; valid until the next write.
  std::vector<std::string_view> Pieces() const;

 private:
  static constexpr std::size_t kPiece = 1 << 20;  // bytes of each piece of the text
  static constexpr std::size_t kMaxIndent = 32;   // indentation written in one store of this size

  struct Piece {
    std::unique_ptr<char[]> bytes;  // not cleared: only what is written is read
    std::size_t size = 0;           // bytes allocated
  };

  // Room for `bytes` more at the end of the current piece: where to write.
  char* Room(std::size_t bytes) {
    if (bytes > piece_.size - used_) NextPiece(bytes);
    return piece_.bytes.get() + used_;
  }
  // What was written up to `end` in the room made last is now part of the text.
  void Commit(const char* end) { used_ = static_cast<std::size_t>(end - piece_.bytes.get()); }
  void NextPiece(std::size_t bytes);
  static char* Copy(char* at, std::string_view text) {
    if (!text.empty()) std::memcpy(at, text.data(), text.size());  // an empty view may have no data
    return at + text.size();
  }
  void Put(std::string_view text) { Commit(Copy(Room(text.size()), text)); }
  // ` name="` at `at`.
  static char* AttributeStart(char* at, std::string_view name) {
    *at++ = ' ';
    at = Copy(at, name);
    *at++ = '=';
    *at++ = '"';
    return at;
  }
  // The room an indentation takes, and the depth's indentation at `at`,
  // which has that room: up to kMaxIndent, one store of a fixed size of
  // which the depth's spaces are kept.
  std::size_t IndentRoom() const {
    const auto depth = static_cast<std::size_t>(depth_);
    return depth > kMaxIndent ? depth : kMaxIndent;
  }
  char* Indented(char* at) const {
    const auto depth = static_cast<std::size_t>(depth_);
    if (depth > kMaxIndent) {
      std::memset(at, ' ', depth);
    } else {
      std::memset(at, ' ', kMaxIndent);
    }
    return at + depth;
  }
  // The text escaped at `at`, which has room for kWorstEscape bytes a byte.
  static char* Escaped(char* at, std::string_view text, bool attribute);
  static constexpr std::size_t kWorstEscape = 6;     // "&quot;"
  static constexpr std::size_t kLongestWhole = 21;   // "-9223372036854775808" and the closing quote
  static constexpr std::size_t kLongestNumber = 32;  // the shortest form of any double is at most 24 characters
  static char* Whole(char* at, long long value);
  static char* Shortest(char* at, double value);

  std::vector<std::pair<Piece, std::size_t>> done_;  // the pieces before the current one, with their bytes written
  Piece piece_;                                        // the current piece: written up to used_, then room
  std::size_t used_ = 0;
  int depth_ = 0;
};

}  // namespace tavlo

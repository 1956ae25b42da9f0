// XmlOut: writes XML text straight into memory, escaping attribute values
// and text so that pugixml reads back exactly what was written (line breaks
// and tabs in attributes survive as character references) and any XML 1.0
// reader accepts it (bytes XML cannot hold go as ByteEscape writes them,
// which the host's reader undoes). Documents are
// large and written often; building the text directly costs a fraction of
// building a tree first. Numbers are written where they go, never escaped
// (no digit needs it), and a text that needs no escaping is copied whole.
// The text grows in pieces of a fixed size, so a large document is copied
// once, when it is taken.
#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

class XmlOut {
 public:
  XmlOut();
  // "<name", attributes may follow
  void Open(std::string_view name) {
    Indent();
    Put('<');
    Put(name);
  }
  void Attribute(std::string_view name, std::string_view value) {
    AttributeStart(name);
    Escape(value, true);
    Put('"');
  }
  void Attribute(std::string_view name, long long value);
  void Number(std::string_view name, double value);         // shortest form that reads back the same
  void Text(std::string_view name, std::string_view text);  // <name>text</name>
  void EndEmpty() { Put(" />\n"); }                         // the element has no children
  void EndStart() {                                         // ">": children follow
    Put(">\n");
    ++depth_;
  }
  void Close(std::string_view name) {  // "</name>"
    --depth_;
    Indent();
    Put("</");
    Put(name);
    Put(">\n");
  }
  std::string Take();

 private:
  static constexpr std::size_t kPiece = 1 << 20;  // bytes of each piece of the text

  // Room for `bytes` more at the end of the current piece.
  char* Room(std::size_t bytes) {
    if (bytes > piece_.size() - used_) NextPiece(bytes);
    return piece_.data() + used_;
  }
  void NextPiece(std::size_t bytes);
  void Put(std::string_view text) {
    if (text.empty()) return;
    std::memcpy(Room(text.size()), text.data(), text.size());
    used_ += text.size();
  }
  void Put(char c) {
    *Room(1) = c;
    ++used_;
  }
  // ` name="`
  void AttributeStart(std::string_view name) {
    char* at = Room(name.size() + 3);
    *at++ = ' ';
    if (!name.empty()) std::memcpy(at, name.data(), name.size());
    at[name.size()] = '=';
    at[name.size() + 1] = '"';
    used_ += name.size() + 3;
  }
  void Indent() {
    const auto spaces = static_cast<std::size_t>(depth_);
    std::memset(Room(spaces), ' ', spaces);
    used_ += spaces;
  }
  void Escape(std::string_view text, bool attribute);

  std::vector<std::string> done_;  // the pieces written before the current one
  std::string piece_;              // the current piece: written up to used_, then room
  std::size_t used_ = 0;
  int depth_ = 0;
};

}  // namespace tavlo

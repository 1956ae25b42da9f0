// XmlOut: writes XML text straight into a string, escaping attribute values
// and text so that pugixml reads back exactly what was written (line breaks
// and tabs in attributes survive as character references). Documents are
// large and written often; building the text directly costs a fraction of
// building a tree first. Numbers are written where they go, never escaped
// (no digit needs it), and a text that needs no escaping is copied whole.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

namespace tavlo {

class XmlOut {
 public:
  XmlOut();
  void Open(std::string_view name);                         // "<name", attributes may follow
  void Attribute(std::string_view name, std::string_view value);
  void Attribute(std::string_view name, long long value);
  void Number(std::string_view name, double value);         // shortest form that reads back the same
  void Text(std::string_view name, std::string_view text);  // <name>text</name>
  void EndEmpty();                                          // "/>"; the element has no children
  void EndStart();                                          // ">": children follow
  void Close(std::string_view name);                        // "</name>"
  std::string Take();

 private:
  // Room for `bytes` more at the end of the text; the text grows by doubling.
  char* Room(std::size_t bytes) {
    if (bytes > out_.size() - used_) Grow(bytes);
    return out_.data() + used_;
  }
  void Grow(std::size_t bytes);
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
  void AttributeStart(std::string_view name);
  void Indent();
  void Escape(std::string_view text, bool attribute);

  std::string out_;       // the text so far, then spare room
  std::size_t used_ = 0;  // bytes of out_ written
  int depth_ = 0;
};

}  // namespace tavlo

// XmlOut: writes XML text straight into a string, escaping attribute values
// and text so that pugixml reads back exactly what was written (line breaks
// and tabs in attributes survive as character references). Documents are
// large and written often; building the text directly costs a fraction of
// building a tree first.
#pragma once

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
  std::string Take() { return std::move(out_); }

 private:
  void Indent();
  void Escape(std::string_view text, bool attribute);
  std::string out_;
  int depth_ = 0;
};

}  // namespace tavlo

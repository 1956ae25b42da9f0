// DocumentReader: reads the host's XML document files into a new, empty
// document. Everything read is checked (root and version, section numbers,
// row and cell positions, shape numbers, glue ends, the summary property
// set); a file that fails any check raises kErrorBadFile naming what is
// wrong, and since the document being filled is not yet open, nothing the
// host holds has changed.
#pragma once

#include <string>
#include <string_view>

namespace tavlo {

class TavloDocument;

class DocumentReader {
 public:
  static constexpr int kMaxShapeDepth = 64;  // groups nested deeper than this are refused

  static void Read(TavloDocument& into, const std::string& path);
  static void FromXml(TavloDocument& into, std::string_view xml, const std::string& path);
};

}  // namespace tavlo

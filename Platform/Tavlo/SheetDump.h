// SheetDump: a sheet as text, one line per cell in section, row and cell
// order ("(242,0,0) User._Action = \"0\" -> 0"), and a whole document the
// same way, page by page and shape by shape. Tests compare dumps to tell
// that two documents hold the same cells.
#pragma once

#include <string>

namespace tavlo {

class TavloDocument;
class TavloShape;

class SheetDump {
 public:
  static std::string Of(TavloShape& shape);
  // Every sheet, row name, layer, glue record and summary field of a document.
  static std::string Of(TavloDocument& doc);
};

}  // namespace tavlo

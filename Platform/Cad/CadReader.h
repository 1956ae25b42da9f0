// CadReader: our own reader of DXF files, ASCII or binary. It reads the
// header's version and code page, the BLOCKS and ENTITIES sections and, of
// their entities, the kinds the converter turns into shapes (LINE,
// LWPOLYLINE, POLYLINE, CIRCLE, ARC, ELLIPSE, SOLID, TEXT, MTEXT, INSERT and
// ATTDEF); other kinds are counted and skipped. It refuses a DWG drawing, a
// file that is not DXF, one that ends before its EOF marker, a number that is
// not whole and finite, and a block that inserts itself or nests inserts too
// deep, each with a file error in words a user reads. Nothing it allocates is
// sized by a count read from the file.
#pragma once

#include <string_view>

#include "Cad/CadModel.h"

namespace cad {

class CadReader {
 public:
  // How deep inserts may nest: a block inserting a block ... 16 levels.
  static constexpr int kMaxNesting = 16;

  static CadModel Read(std::string_view bytes);
  // Whether the bytes begin as a DWG drawing does: "AC10" and two digits.
  static bool IsDwg(std::string_view bytes);
};

}  // namespace cad

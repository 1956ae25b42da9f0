// GlueLink: one glued cell pair. The X cell of a one-dimensional end (BeginX,
// EndX) or of a control handle, with the Y cell beside it, follows a
// connection point of another shape, or that shape's pin when glued to the
// shape as a whole. The page keeps its links and moves glued cells after
// every change.
#pragma once

#include <cstdint>
#include <memory>

#include "Tavlo/SheetRow.h"

namespace tavlo {

class TavloShape;

// Part codes of a connect.
enum ConnectPart : std::int32_t {
  kPartWholeShape = 3,     // glued to the other shape as a whole
  kPartBegin = 9,          // the begin of a one-dimensional shape
  kPartEnd = 12,           // its end
  kPartRowBase = 100,      // a connection point or control handle: 100 + row
};

struct GlueLink {
  std::weak_ptr<TavloShape> source;  // the shape whose cells follow
  SheetRowPtr sourceRow;             // row 4 of section 1, or a control row of section 9
  int sourceColumn = 0;              // the X cell; Y is the next column
  std::weak_ptr<TavloShape> target;  // the shape glued to
  SheetRowPtr targetRow;             // the connection row; null when glued to the pin
  std::int32_t ownPart = 0;
  std::int32_t targetPart = 0;
};

}  // namespace tavlo

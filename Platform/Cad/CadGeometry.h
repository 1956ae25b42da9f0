// CadGeometry: the entities of a block as the pieces of a master: one piece
// per entity, inserts of other blocks expanded with their position, scale and
// rotation, every coordinate taken from the block's base point and times the
// factor from file units to inches. A piece is an outline (the host's geometry
// rows) or a text. Circular arcs stay arcs where the placement keeps circles
// circles; under an unequal scale they are followed by short lines.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Cad/CadModel.h"

namespace cad {

// One geometry row: its kind (the host's row kinds: move-to, line-to, arc-to
// with its bow in A, or an ellipse from its centre and a point on each axis)
// and its cells, in inches on the master's page.
struct GeometryRow {
  int kind = 0;
  double x = 0, y = 0, a = 0, b = 0, c = 0, d = 0;
};

struct CadPiece {
  bool isText = false;
  std::vector<GeometryRow> rows;  // the outline; empty for a text
  std::string text;               // a text's content
  double x = 0, y = 0;            // a text's insertion point
  double height = 0;              // a text's height
  double angle = 0;               // a text's angle, radians
};

// 2-D placement: x' = a x + c y + e, y' = b x + d y + f.
struct Placement {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  CadPoint Apply(CadPoint p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  Placement Then(const Placement& inner) const;  // this after `inner`
  bool KeepsCircles() const;
  static Placement Move(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static Placement Scale(double x, double y) { return {x, 0, 0, y, 0, 0}; }
  static Placement Rotate(double degrees);
};

class CadGeometry {
 public:
  // At most this many pieces come out of one block, inserts expanded: a file
  // whose inserts multiply past it is refused, not drawn.
  static constexpr std::size_t kMaxPieces = 100000;

  static std::vector<CadPiece> PiecesOf(const CadModel& model, const CadBlockModel& block, double factor);
};

}  // namespace cad

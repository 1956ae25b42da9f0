// ShapeOutline: the outline of a shape for hit tests: its geometry rows
// (move-to, line-to, arc, ellipse, polyline) when it has some, else its
// rectangle, or the line from begin to end of a one-dimensional shape; a
// group's outline is its members'. Closed outlines have an inside.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Tavlo/ShapeFrame.h"

namespace tavlo {

class TavloShape;

// Relation codes: the bits a relation test answers with.
enum SpatialRelation : std::int32_t {
  kRelationContains = 1,
  kRelationContainedIn = 2,
  kRelationOverlaps = 4,
  kRelationTouches = 8,
};

class ShapeOutline {
 public:
  struct Path {
    std::vector<Point> points;
    bool closed = false;
  };

  // The outline of `shape` with its local points passed through `place`.
  static ShapeOutline Of(TavloShape& shape, const std::function<Point(Point)>& place);

  double Distance(Point p) const;  // to the nearest outline segment
  bool Contains(Point p) const;    // inside a closed path
  bool Empty() const { return paths_.empty(); }
  // Bits of SpatialRelation between two outlines; 0 when unrelated.
  static std::int32_t Relation(const ShapeOutline& a, const ShapeOutline& b, double tolerance);

 private:
  static void Add(ShapeOutline& outline, TavloShape& shape, const std::function<Point(Point)>& place);
  std::vector<Path> paths_;
};

}  // namespace tavlo

/*
 * Reduces a shape to paths of points and answers distance, inside and relation tests on them. Of
 * starts an empty outline and Add fills it, going down through groups and chaining each child's
 * frame onto the place function. Points are stored already placed, so the tests need no shape any
 * more, but the points and tolerances given to them must be in the same coordinates.
 */
#include "Tavlo/ShapeOutline.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "Tavlo/CellEvaluator.h"
#include "Tavlo/Common/CellCatalog.h"
#include "Tavlo/TavloShape.h"

namespace tavlo {
namespace {

// Projects p onto the line and clamps t to the segment's ends. For p (5,4) and the segment (0,0)
// to (2,0), t is 2.5, clamped to 1, and the distance to (2,0) is 5. A segment of no length uses t
// = 0, which avoids dividing by zero.
double SegmentDistance(Point p, Point a, Point b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Positive when b lies to the left of the line from o to a, negative to the right, zero on it.
double Cross(Point o, Point a, Point b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Each segment must have its ends strictly on opposite sides of the other. Segments that merely
// meet at an end or lie on one line give a zero and do not count.
bool SegmentsCross(Point a, Point b, Point c, Point d) {
  double d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

template <class F>
void ForEachSegment(const ShapeOutline::Path& path, F&& f) {
  for (std::size_t i = 1; i < path.points.size(); ++i) f(path.points[i - 1], path.points[i]);
  // The closing segment is implied, not stored; two points would only repeat the same segment.
  if (path.closed && path.points.size() > 2) f(path.points.back(), path.points.front());
}

double Cell(TavloShape& shape, const SheetRowPtr& row, int column) {
  // Rows can be shorter than the columns asked for; a missing cell reads as 0.
  if (column >= static_cast<int>(row->cells.size())) return 0;
  return CellEvaluator::ToNumber(CellEvaluator::Value(shape, *row, column));
}

}  // namespace

void ShapeOutline::Add(ShapeOutline& outline, TavloShape& shape, const std::function<Point(Point)>& place) {
  // A group with children is described by them alone. If all of them are deleted the outline gets
  // nothing, not the group's rectangle.
  if (shape.Type() == TavloShape::kTypeGroup && !shape.Children().empty()) {
    for (const auto& child : shape.Children()) {
      if (child->IsDeleted()) continue;
      ShapeFrame frame = child->Frame();
      // The child's frame is applied first, then the placement of the levels above it.
      Add(outline, *child, [&](Point p) { return place(frame.ToParent(p)); });
    }
    return;
  }
  ShapeSheet& sheet = shape.Sheet();
  int rows = sheet.RowCount(kSectionGeometry);
  // Row 0 holds no point, so a section with that row alone falls through to the rectangle or line
  // below.
  if (rows > 1) {
    Path path;
    for (int r = 1; r < rows; ++r) {
      SheetRowPtr row = sheet.Row(kSectionGeometry, r);
      Point end{Cell(shape, row, 0), Cell(shape, row, 1)};
      // A move-to ends the path so far, which stays open; only the last path is tested for
      // closing.
      if (row->tag == kRowKindMoveTo && !path.points.empty()) {
        outline.paths_.push_back(path);
        path = Path{};
      }
      if (row->tag == kRowKindEllipse) {
        // Centre (X, Y), a point on one axis (A, B), a point on the other (C, D).
        Point a{Cell(shape, row, 2), Cell(shape, row, 3)}, c{Cell(shape, row, 4), Cell(shape, row, 5)};
        Path ellipse;
        ellipse.closed = true;
        // The ellipse becomes 32 corners. With centre (0,0), axis points (2,0) and (0,1), step 8
        // is a quarter turn and gives (0,1). It is a path of its own and leaves the one being
        // built as it is.
        for (int i = 0; i < 32; ++i) {
          double t = 2 * std::numbers::pi * i / 32;
          ellipse.points.push_back(place(Point{end.x + (a.x - end.x) * std::cos(t) + (c.x - end.x) * std::sin(t),
                                               end.y + (a.y - end.y) * std::cos(t) + (c.y - end.y) * std::sin(t)}));
        }
        outline.paths_.push_back(ellipse);
        continue;
      }
      path.points.push_back(place(end));
    }
    if (!path.points.empty()) {
      const Point& first = path.points.front();
      const Point& last = path.points.back();
      // A square drawn with five points closes because the last equals the first. A
      // one-dimensional shape stays open even when its ends meet.
      path.closed = !shape.IsOneDimensional() && path.points.size() > 2 &&
                    std::hypot(first.x - last.x, first.y - last.y) < 1e-9;
      outline.paths_.push_back(path);
    }
    return;
  }
  double width = shape.CellNumber("Width");
  if (shape.IsOneDimensional()) {
    double y = shape.CellNumber("LocPinY");
    outline.paths_.push_back(Path{{place(Point{0, y}), place(Point{width, y})}, false});
    return;
  }
  double height = shape.CellNumber("Height");
  outline.paths_.push_back(
      Path{{place(Point{0, 0}), place(Point{width, 0}), place(Point{width, height}), place(Point{0, height})}, true});
}

ShapeOutline ShapeOutline::Of(TavloShape& shape, const std::function<Point(Point)>& place) {
  ShapeOutline outline;
  Add(outline, shape, place);
  return outline;
}

double ShapeOutline::Distance(Point p) const {
  double best = std::numeric_limits<double>::infinity();
  for (const Path& path : paths_) {
    // A path of one point has no segments, so it is measured directly. An empty outline gives
    // infinity.
    if (path.points.size() == 1) best = std::min(best, std::hypot(p.x - path.points[0].x, p.y - path.points[0].y));
    ForEachSegment(path, [&](Point a, Point b) { best = std::min(best, SegmentDistance(p, a, b)); });
  }
  return best;
}

bool ShapeOutline::Contains(Point p) const {
  for (const Path& path : paths_) {
    if (!path.closed) continue;
    bool inside = false;
    ForEachSegment(path, [&](Point a, Point b) {
      // Counts the edges to the right of p; an odd number means inside. In a square from 0 to 2, p
      // (1,1) passes only the edge at x = 2. The test on y skips level edges, so the division is
      // never by zero. Each path is judged alone, so an inner path makes no hole.
      if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
    });
    if (inside) return true;
  }
  return false;
}

std::int32_t ShapeOutline::Relation(const ShapeOutline& a, const ShapeOutline& b, double tolerance) {
  std::int32_t relation = 0;
  bool crossing = false;
  double nearest = std::numeric_limits<double>::infinity();
  for (const Path& pa : a.paths_)
    for (const Path& pb : b.paths_)
      ForEachSegment(pa, [&](Point a1, Point a2) {
        ForEachSegment(pb, [&](Point b1, Point b2) {
          if (SegmentsCross(a1, a2, b1, b2)) crossing = true;
          // Where two segments do not cross, their shortest distance involves an end of one of
          // them, so four end-to-segment distances are enough.
          nearest = std::min({nearest, SegmentDistance(a1, b1, b2), SegmentDistance(a2, b1, b2),
                              SegmentDistance(b1, a1, a2), SegmentDistance(b2, a1, a2)});
        });
      });
  auto allInside = [](const ShapeOutline& outer, const ShapeOutline& inner) {
    // Stays false for an outline without points, so an empty one is not reported as contained.
    bool any = false;
    for (const Path& path : inner.paths_)
      for (const Point& p : path.points) {
        if (!outer.Contains(p)) return false;
        any = true;
      }
    return any;
  };
  if (crossing) relation |= kRelationOverlaps;
  if (nearest <= tolerance) relation |= kRelationTouches;
  // A square from 0 to 10 around one from 2 to 4 has nearest 2: tolerance 0.1 gives 1 (contains),
  // tolerance 2 gives 9 (contains and touches).
  if (!crossing && allInside(a, b)) relation |= kRelationContains;
  if (!crossing && allInside(b, a)) relation |= kRelationContainedIn;
  return relation;
}

}  // namespace tavlo

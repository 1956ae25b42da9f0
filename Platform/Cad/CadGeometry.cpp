/*
 * Flattens a block into pieces by walking its entities with a Placement that maps file coordinates
 * to inches. PiecesOf starts the walk with the factor as a scale; Pieces::Block takes off the base
 * point and hands each entity to Entity, which adds a piece or, for an insert, calls Block again
 * with a combined placement. Pieces come out in the order the walk meets them and share one count
 * limit.
 */
#include "Cad/CadGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Cad/CadError.h"
#include "Tavlo/Common/CellCatalog.h"

namespace cad {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kSegmentsPerTurn = 32;  // short lines standing for a full turn of a curve

double Radians(double degrees) { return degrees * kPi / 180; }

// Collects the pieces of one walk. It keeps references to the model and the top block's name, so
// both must outlive it.
class Pieces {
 public:
  Pieces(const CadModel& model, const std::string& top) : model_(model), top_(top) {}

  void Block(const CadBlockModel& block, const Placement& place, int level) {
    const Placement local = place.Then(Placement::Move(-block.base.x, -block.base.y));
    for (const CadEntity& e : block.entities) Entity(e, local, level);
  }

  std::vector<CadPiece> Take() { return std::move(pieces_); }

 private:
  // The reference holds only until the next call, as the vector may move its pieces when it grows;
  // callers finish one piece before asking for another.
  CadPiece& NewPiece() {
    if (pieces_.size() >= CadGeometry::kMaxPieces)
      RaiseFileError("CadGeometry", "The block \"" + top_ + "\" makes more than " +
                                        std::to_string(CadGeometry::kMaxPieces) + " shapes.");
    return pieces_.emplace_back();
  }

  static void Add(CadPiece& piece, int kind, CadPoint p) { piece.rows.push_back({kind, p.x, p.y}); }

  // A circular arc from `start` turning by `sweep` (radians, positive
  // counter-clockwise) about `centre`, from the piece's current point.
  static void Arc(CadPiece& piece, CadPoint centre, double radius, double start, double sweep, const Placement& place) {
    const auto at = [&](double t) {
      return place.Apply({centre.x + radius * std::cos(start + t * sweep), centre.y + radius * std::sin(start + t * sweep)});
    };
    // The three points are placed before the bow is measured, so a mirroring placement flips its
    // sign by itself. A counter-clockwise half turn from (1, 0) to (-1, 0) has its middle at (0,
    // 1) and gives a bow of 1.
    if (place.KeepsCircles()) {
      const CadPoint from = at(0), to = at(1), middle = at(0.5);
      const double dx = to.x - from.x, dy = to.y - from.y, chord = std::hypot(dx, dy);
      // The host's bow: the arc's middle seen from the chord's, positive to the right of the chord.
      const double bow = chord > 0 ? ((middle.x - (from.x + to.x) / 2) * dy - (middle.y - (from.y + to.y) / 2) * dx) / chord : 0;
      piece.rows.push_back({tavlo::kRowKindArcTo, to.x, to.y, bow});
      return;
    }
    // A quarter turn takes 8 lines, and even the shortest arc takes 2 so that it keeps a bend.
    const int segments = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) / (2 * kPi) * kSegmentsPerTurn)));
    for (int i = 1; i <= segments; ++i) Add(piece, tavlo::kRowKindLineTo, at(static_cast<double>(i) / segments));
  }

  // The segment of a polyline from `p` to `q` with the bulge of `p`.
  static void Segment(CadPiece& piece, const CadVertex& p, const CadVertex& q, const Placement& place) {
    const double dx = q.x - p.x, dy = q.y - p.y, chord = std::hypot(dx, dy);
    // Equal points have no direction to set a centre from, and a zero bulge would divide by
    // tan(0).
    if (p.bulge == 0 || chord == 0) return Add(piece, tavlo::kRowKindLineTo, place.Apply({q.x, q.y}));
    // The bulge is the tangent of a quarter of the arc's angle. From (0, 0) to (2, 0) with bulge 1
    // the sweep is a half turn, the offset practically 0 and the centre (1, 0); a negative bulge
    // turns clockwise.
    const double sweep = 4 * std::atan(p.bulge);
    // The centre lies left of the chord for a counter-clockwise arc under a half turn.
    const double offset = chord / 2 / std::tan(sweep / 2);
    const CadPoint centre{(p.x + q.x) / 2 - dy / chord * offset, (p.y + q.y) / 2 + dx / chord * offset};
    const double radius = std::hypot(p.x - centre.x, p.y - centre.y);
    Arc(piece, centre, radius, std::atan2(p.y - centre.y, p.x - centre.x), sweep, place);
  }

  static void Ellipse(CadPiece& piece, CadPoint centre, CadPoint u, CadPoint v, const Placement& place) {
    const CadPoint c = place.Apply(centre), a = place.Apply({centre.x + u.x, centre.y + u.y}),
                   b = place.Apply({centre.x + v.x, centre.y + v.y});
    piece.rows.push_back({tavlo::kRowKindEllipse, c.x, c.y, a.x, a.y, b.x, b.y});
  }

  void Entity(const CadEntity& e, const Placement& place, int level) {
    switch (e.kind) {
      case EntityKind::kLine:
      case EntityKind::kPolyline:
      case EntityKind::kSolid: {
        if (e.vertices.empty()) return;
        CadPiece& piece = NewPiece();
        Add(piece, tavlo::kRowKindMoveTo, place.Apply({e.vertices[0].x, e.vertices[0].y}));
        for (std::size_t i = 1; i < e.vertices.size(); ++i) Segment(piece, e.vertices[i - 1], e.vertices[i], place);
        // The closing segment takes the last vertex's bulge; a solid is closed whatever its flag
        // says.
        if (e.closed || e.kind == EntityKind::kSolid) Segment(piece, e.vertices.back(), e.vertices.front(), place);
        return;
      }
      case EntityKind::kCircle:
        Ellipse(NewPiece(), e.at, {e.radius, 0}, {0, e.radius}, place);
        return;
      case EntityKind::kArc: {
        // Angles far apart may differ by more than a double holds: a full turn.
        double sweep = std::fmod(e.end - e.start, 360.0);
        if (!std::isfinite(sweep)) sweep = 360;
        // From 350 to 10 degrees the remainder is -340, which becomes 20; equal angles give 0,
        // which becomes a full turn.
        if (sweep <= 0) sweep += 360;
        CadPiece& piece = NewPiece();
        if (sweep >= 360) return Ellipse(piece, e.at, {e.radius, 0}, {0, e.radius}, place);
        const double start = Radians(e.start);
        Add(piece, tavlo::kRowKindMoveTo,
            place.Apply({e.at.x + e.radius * std::cos(start), e.at.y + e.radius * std::sin(start)}));
        Arc(piece, e.at, e.radius, start, Radians(sweep), place);
        return;
      }
      case EntityKind::kEllipse: {
        // v is e.axis turned a quarter counter-clockwise and multiplied by the ratio: (4, 0) with
        // 0.5 gives (0, 2).
        const CadPoint u = e.axis, v{-e.axis.y * e.ratio, e.axis.x * e.ratio};
        double sweep = std::fmod(e.end - e.start, 2 * kPi);
        if (!std::isfinite(sweep)) sweep = 2 * kPi;
        // The margin catches a full turn whose remainder comes out a hair above 0; the test below
        // catches one a hair under 2π.
        if (sweep <= 1e-9) sweep += 2 * kPi;
        CadPiece& piece = NewPiece();
        if (sweep >= 2 * kPi - 1e-9) return Ellipse(piece, e.at, u, v, place);
        const auto at = [&](double t) {
          return place.Apply({e.at.x + u.x * std::cos(t) + v.x * std::sin(t), e.at.y + u.y * std::cos(t) + v.y * std::sin(t)});
        };
        const int segments = std::max(2, static_cast<int>(std::ceil(sweep / (2 * kPi) * kSegmentsPerTurn)));
        Add(piece, tavlo::kRowKindMoveTo, at(e.start));
        for (int i = 1; i <= segments; ++i) Add(piece, tavlo::kRowKindLineTo, at(e.start + sweep * i / segments));
        return;
      }
      case EntityKind::kText: {
        CadPiece& piece = NewPiece();
        piece.isText = true;
        piece.text = e.text;
        const CadPoint at = place.Apply(e.at);
        piece.x = at.x;
        piece.y = at.y;
        // The height follows what the placement does to the y axis, the angle what it does to the
        // x axis: Scale(2, 3) makes the text 3 times as high.
        piece.height = e.height * std::hypot(place.c, place.d);
        piece.angle = Radians(e.rotation) + std::atan2(place.b, place.a);
        return;
      }
      case EntityKind::kInsert: {
        const CadBlockModel* inserted = model_.Find(e.text);
        // The reader refused a file whose inserts name a missing block, reach
        // their own block or nest too deep; this guards the walk all the same.
        if (inserted == nullptr || level >= 16)
          RaiseFileError("CadGeometry", "The block \"" + top_ + "\" cannot be expanded.");
        // Reads from the last call back: a point is scaled, turned, moved to the insertion point,
        // then placed by the outer block.
        const Placement inner = place.Then(Placement::Move(e.at.x, e.at.y))
                                    .Then(Placement::Rotate(e.rotation))
                                    .Then(Placement::Scale(e.xscale, e.yscale));
        Block(*inserted, inner, level + 1);
        return;
      }
      case EntityKind::kAttDef:
        return;  // attribute definitions become custom properties, not shapes
    }
  }

  const CadModel& model_;
  const std::string& top_;
  std::vector<CadPiece> pieces_;
};

}  // namespace

// Applies n first, then this: Move(5, 0).Then(Scale(2, 2)) sends x = 1 to 7.
Placement Placement::Then(const Placement& n) const {
  return {a * n.a + c * n.b, b * n.a + d * n.b, a * n.c + c * n.d, b * n.c + d * n.d, a * n.e + c * n.f + e,
          b * n.e + d * n.f + f};
}

bool Placement::KeepsCircles() const {
  const double size = std::max({std::fabs(a), std::fabs(b), std::fabs(c), std::fabs(d)});
  const double tolerance = 1e-9 * size;
  // The first case is a turn with an equal scale, the second the same mirrored: Scale(2, 2) and
  // Scale(-2, 2) pass, Scale(2, 3) does not. The tolerance grows with the coefficients, so the
  // unit factor does not sway the answer.
  return (std::fabs(a - d) <= tolerance && std::fabs(b + c) <= tolerance) ||
         (std::fabs(a + d) <= tolerance && std::fabs(b - c) <= tolerance);
}

Placement Placement::Rotate(double degrees) {
  const double r = Radians(degrees), cos = std::cos(r), sin = std::sin(r);
  return {cos, sin, -sin, cos, 0, 0};
}

std::vector<CadPiece> CadGeometry::PiecesOf(const CadModel& model, const CadBlockModel& block, double factor) {
  Pieces pieces(model, block.name);
  pieces.Block(block, Placement::Scale(factor, factor), 0);
  return pieces.Take();
}

}  // namespace cad

/*
 * Keeps the points on a pipeline's connector ordered and spread out while the line is redrawn.
 * GetShapeVertices builds fresh segments from the vertices, sets the former ones aside, then moves
 * the points along or runs a layout. A layout carries the points to the new segments, makes up to
 * two passes of fitting and pushing into neighbours, and otherwise packs them from the line's
 * start. Segments hold ranges of 1-based indices into one point list, so inserting or removing a
 * point requires re-indexing. The run's count of settled segments and its pushing list live in the
 * shared context.
 */
#include "SheetryDLL/Model/CPipeline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Automation/AutomationError.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/CUserOptions.h"
#include "CorvaDLL/KSEnums.h"
#include "SheetryDLL/Model/CPIDShape.h"
#include "SheetryDLL/Model/mCommon.h"
#include "SheetryDLL/SheetryStrings.h"
#include "Tavlo/TavloShape.h"

namespace sheetry {
namespace {

constexpr std::int32_t kGeometry = 10;  // the connector's first geometry section
constexpr std::int32_t kUnitInches = 32;
// Bound on the push loops, where redirected pushes could otherwise chase each other without end.
// Reaching it logs an error and leaves the loop.
constexpr std::int32_t kLoopLimit = 101;
constexpr std::int32_t kBegin = CPointOnLine::kBegin;
constexpr std::int32_t kEnd = CPointOnLine::kEnd;
// How a previous segment matched the new ones.
enum Match : std::int32_t {
  kMatchUnchanged = 1,
  // The end matched and the begin matched four segments earlier: one straight piece has become
  // five.
  kMatchDetour = 2,
  kMatchBeginKept = 3,
  kMatchEndKept = 4,
  // Same extent on one axis and an equal shift of both ends on the other, so the length is
  // unchanged.
  kMatchShifted = 5,
  kMatchNone = 6,
};

// The check comes before the increment, so an exhausted counter raises and keeps its value.
// Numbers are padded to four digits and simply grow beyond that: a counter at 6 gives POL0007, one
// at 9999 gives POL10000.
std::string CounterID(const char* prefix, std::int32_t& counter, const char* source) {
  if (counter == INT32_MAX) ole::Raise(ole::rt::kOverflow, source);
  char digits[16];
  std::snprintf(digits, sizeof digits, "%04d", ++counter);
  return std::string(prefix) + digits;
}

// The matching of segments compares coordinates exactly, and a vertical or
// horizontal piece is told by equal coordinates; the rotation into page
// coordinates leaves a rounding of some 1e-15 inch that would make equal
// places unequal (a vertical segment slanted at -90 degrees). Far below the
// layout's tolerance, a billionth of an inch removes it.
double WithoutConversionNoise(double value) { return std::round(value * 1e9) / 1e9; }

const corva::CUserOptions& Options(const SheetryContext& context) {
  const auto options = context.Globals().UserOptions();
  if (!options)
    ole::Raise(ole::rt::kObjectNotSet, "CPipeline::LayoutPoints", "The user options are not set.");
  return *options;
}

}  // namespace

// Members are initialised in the order of their declaration, so context_ has to be declared before
// ends_, which receives the member and not the moved-from parameter.
CPipeline::CPipeline(SheetryContextRef context) : context_(std::move(context)), ends_(*this, context_) {}

void CPipeline::SetID(std::string id) {
  if (id_.empty()) id_ = std::move(id);
}

const std::shared_ptr<tavlo::TavloShape>& CPipeline::Shape() const {
  if (!shape_)
    ole::Raise(ole::rt::kObjectNotSet, "CPipeline::Shape", "The pipeline holds no connector.");
  return shape_;
}

// Takes the 1-based position the layout uses throughout. Position 0 stands for none and raises
// here, as does a step past either end of the line.
const CPipeline::SegmentPtr& CPipeline::SegmentAt(std::int32_t position) const {
  if (position < 1 || position > SegmentCount())
    ole::Raise(ole::rt::kSubscript, "CPipeline",
               "The pipeline has no segment " + std::to_string(position) + ".");
  return segments_[static_cast<std::size_t>(position - 1)];
}

CPipeSegment& CPipeline::Segment(std::int32_t position) const { return *SegmentAt(position); }

// Index 0 marks an empty range, so callers test a segment's first and last point before coming
// here; otherwise this raises.
CPointOnLine& CPipeline::Point(std::int32_t index) const {
  if (index < 1 || index > PointTotal())
    ole::Raise(ole::rt::kSubscript, "CPipeline",
               "The pipeline has no point " + std::to_string(index) + ".");
  return *points_[static_cast<std::size_t>(index - 1)];
}

// Searches the list each time, because a point's index shifts when another is inserted or removed
// before it. The ID is the lasting handle; an index should not be held across such a change.
std::int32_t CPipeline::PointIndex(const std::string& pointID) const {
  for (std::size_t i = 0; i < points_.size(); ++i)
    if (points_[i]->ID() == pointID) return static_cast<std::int32_t>(i + 1);
  ole::Raise(ole::rt::kInvalidCall, "CPipeline",
             "The point " + pointID + " is not on the pipeline.");
}

std::string CPipeline::NewPointID() {
  return CounterID("POL", pointCounter_, "CPipeline::NewPointID");
}

std::string CPipeline::NewSegmentID() {
  return CounterID("SEG", segmentCounter_, "CPipeline::NewSegmentID");
}

// Logs and returns without raising. The caller goes on with the state reached so far, and
// RunLayout judges by the resolved count whether that was enough.
void CPipeline::LogLoopLimit(const char* where) const {
  Context().LogItem(corva::KSLogTypeError, LoadResString(str::kLayoutInfiniteLoop), where);
}

// ---- geometry

void CPipeline::ReadVertices() {
  vertices_.clear();
  tavlo::TavloShape& shape = *Shape();
  const std::int32_t rows = shape.RowCount(kGeometry);
  ole::SafeArray units = ole::SafeArray::Vector(1, 2);
  units.Set(1, ole::Variant(kUnitInches));
  units.Set(2, ole::Variant(kUnitInches));
  // Row 0 is the section's header; the vertices follow. The first row that
  // does not read ends the line there.
  for (std::int32_t r = 1; r < rows; ++r) {
    try {
      ole::SafeArray cells = ole::SafeArray::Vector(1, 6);
      // Two triples of section, row and column: columns 0 and 1 of row r hold the vertex's x and
      // y.
      const std::int16_t address[6] = {kGeometry, static_cast<std::int16_t>(r), 0,
                                       kGeometry, static_cast<std::int16_t>(r), 1};
      for (std::int32_t i = 0; i < 6; ++i) cells.Set(i + 1, ole::Variant(address[i]));
      const ole::SafeArray values = shape.ReadValues(cells, 0, ole::Variant(units));
      const tavlo::Point page =
          shape.ToPage(tavlo::Point{values.At(1).ToDouble(), values.At(2).ToDouble()});
      // Both coordinates are converted before the first is stored, so a row that fails to read or
      // convert leaves no lone x and the list stays in pairs.
      vertices_.push_back(WithoutConversionNoise(page.x));
      vertices_.push_back(WithoutConversionNoise(page.y));
    } catch (const std::exception&) {
      break;
    }
  }
}

void CPipeline::GetShapeVertices() {
  ReadVertices();
  // The former segments have to outlive the rebuild: points still refer to them, and
  // CarryPointsOver compares their ends and reads their point ranges.
  previousSegments_ = std::move(segments_);
  segments_.clear();
  // Each step of two numbers starts at the next vertex and needs four numbers. Three vertices are
  // six numbers, so k takes 0 and 2 and gives segments 1 and 2; a single vertex gives none.
  for (std::size_t k = 0; k + 3 < vertices_.size(); k += 2) {
    auto segment = std::make_shared<CPipeSegment>(context_);
    segment->SetEndpoints(vertices_[k], vertices_[k + 1], vertices_[k + 2], vertices_[k + 3]);
    segment->SetID(NewSegmentID());
    segment->SetPosition(static_cast<std::int32_t>(k / 2 + 1));
    segments_.push_back(std::move(segment));
  }

  const auto [begin, end] = GetLineEnds(*Shape());
  const double bx = begin.x, by = begin.y, ex = end.x, ey = end.y;
  // Without segments there is nothing to lay the points out on; they wait
  // for the line to have segments again.
  if (!points_.empty() && !segments_.empty()) {
    // Ends that stayed put do not prove an unchanged line, since inner vertices may have been
    // rerouted. That case therefore goes to the layout too.
    const bool unmoved = bx == lastBeginX_ && ex == lastEndX_ && by == lastBeginY_ && ey == lastEndY_;
    // Both ends shifted by the same amount on each axis, within the tolerance: from (0, 0) and
    // (10, 0) to (2, 1) and (12, 1) the shift is (2, 1) at either end.
    const bool movedAsAWhole = std::fabs((bx - lastBeginX_) - (ex - lastEndX_)) < kTolerance &&
                               std::fabs((by - lastBeginY_) - (ey - lastEndY_)) < kTolerance;
    // The points move with their segments only when every segment they name
    // is still there; a line that gained or lost vertices is laid out again.
    if (!unmoved && movedAsAWhole && segments_.size() == previousSegments_.size())
      RecalcPointsFromBegin();
    else
      LayoutPoints();
  }
  lastBeginX_ = bx, lastBeginY_ = by, lastEndX_ = ex, lastEndY_ = ey;
}

void CPipeline::RecalcPointsFromBegin() {
  // The segment numbers are carried over as they are, which is why the caller compares the segment
  // counts first. The new segments start with empty ranges, and assigning the points in order
  // fills them.
  for (std::int32_t i = 1; i <= PointTotal(); ++i) {
    AssignPointToSegment(i, Point(i).SegmentNum());
    Point(i).RecalcPoint(kBegin, true);
  }
}

// ---- points on the line

void CPipeline::NearPoint(double pointX, double pointY, bool snappedAssoc,
                          std::int32_t& retSequence, double& retSegmentAngle, double& retNearX,
                          double& retNearY, std::string& retPointID) {
  // A line without segments yields no valid position, and SegmentAt then raises before a point is
  // made.
  const NearSegment near = FindNearSegment(pointX, pointY);
  const std::int32_t s = near.position;
  retNearX = near.point.x, retNearY = near.point.y;
  const SegmentPtr& segment = SegmentAt(s);
  retSegmentAngle = segment->Angle();
  // An association that is not snapped gets the place and angle but no point on the line; sequence
  // 0 and ID "0" tell the caller so.
  if (!snappedAssoc) {
    retSequence = 0;
    retPointID = "0";
    return;
  }
  if (PointTotal() == INT16_MAX) ole::Raise(ole::rt::kOverflow, "CPipeline::NearPoint");
  auto point = std::make_shared<CPointOnLine>(context_);
  point->SetID(NewPointID());
  point->SetLineSegment(segment);
  point->SetSegmentNum(s);
  point->SetPosition(retNearX, retNearY);
  // The sequence is 0 here too when the point went to the end of the list, so retPointID, not the
  // sequence, tells whether a point was made.
  retSequence = InsertPointInOrder(point);
  // The insertion moved the indices of the points behind it, which leaves the segments' stored
  // ranges out of step until they are rebuilt.
  IndexPointsBySegment();
  retPointID = point->ID();
}

CPipeline::NearSegment CPipeline::FindNearSegment(double x, double y) const {
  NearSegment best;
  double bestDistance = 0;
  for (const SegmentPtr& segment : segments_) {
    const NearestPlace near = segment->SegmentNearPoint(x, y);
    // On equal distances the earlier segment keeps its place.
    if (best.position == 0 || near.distance < bestDistance) {
      best = {segment->Position(), near.point};
      bestDistance = near.distance;
    }
  }
  return best;
}

// Keeps the list sorted by segment and then by distance from the segment's begin; equal places put
// the new point after the existing one. With points at 1 and 3 on one segment, a new one at 2 goes
// to index 2 and returns 2, while one at 4 is appended and returns 0.
std::int32_t CPipeline::InsertPointInOrder(const CPointOnLinePtr& point) {
  for (std::size_t i = 0; i < points_.size(); ++i) {
    const CPointOnLine& other = *points_[i];
    if (other.SegmentNum() > point->SegmentNum() ||
        (other.SegmentNum() == point->SegmentNum() && other.BeginLength() > point->BeginLength())) {
      points_.insert(points_.begin() + static_cast<std::ptrdiff_t>(i), point);
      return static_cast<std::int32_t>(i + 1);
    }
  }
  points_.push_back(point);
  return 0;
}

// Ranges are cleared first because AssignPointToSegment widens and does not narrow. Points on
// segments 1, 1 and 3 give segment 1 the range 1 to 2, segment 2 the empty range 0 to 0 and
// segment 3 the range 3 to 3.
void CPipeline::IndexPointsBySegment() {
  for (const SegmentPtr& segment : segments_) {
    segment->SetFirstPointID(0);
    segment->SetLastPointID(0);
  }
  for (std::int32_t i = 1; i <= PointTotal(); ++i) AssignPointToSegment(i, Point(i).SegmentNum());
}

PointAndAngle CPipeline::AttachmentPoint(const std::string& pointID) const {
  const CPointOnLine& point = Point(PointIndex(pointID));
  return {point.GetPosition(), point.LineSegment()->Angle()};
}

void CPipeline::RemovePoint(const std::string& pointID) {
  points_.erase(points_.begin() + (PointIndex(pointID) - 1));
  IndexPointsBySegment();
}

// Stores the space without starting a layout, so moving the neighbours to suit it is left to a
// later layout run.
void CPipeline::SetPointSpace(const std::string& pointID, double space) {
  Point(PointIndex(pointID)).SetPointSpace(space);
}

// ---- layout

void CPipeline::LayoutPoints() {
  RunLayout();
  // The carry-over widens ranges without narrowing the ones points left,
  // and forced routing moves points without their ranges: the segments'
  // ranges are rebuilt from the points' segments, so the next rebuild
  // carries each point from the segment it lies on.
  IndexPointsBySegment();
}

// Needs at least one segment, since front and back are taken below without a test;
// GetShapeVertices checks this before it asks for a layout.
void CPipeline::RunLayout() {
  CarryPointsOver();
  SheetryContext& context = Context();
  secondPass_ = false;
  cornerSpacing_ = Options(context).User_CompCornerSpacing();
  compSpacing_ = Options(context).User_CompCompSpacing();
  // The second pass starts from what the first left behind: points pushed into another segment
  // stay there and the segments' change marks are kept. It differs in that no point holds its
  // place any more, so everything is spaced anew.
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) secondPass_ = true;
    for (const SegmentPtr& segment : segments_) segment->ClearProperties();
    // The outermost segments have no neighbour on their outer side. Without these two flags a push
    // from segment 1 would ask for segment 0 and raise.
    segments_.front()->SetPushBackwardOK(false);
    segments_.back()->SetPushForwardOK(false);
    // ClearProperties resets the statuses without touching the shared count and list, so both are
    // emptied here before the first status is set.
    context.ResolvedSegmentCount() = 0;
    context.PushingSegments().Clear();
    for (std::int32_t s = 1; s <= SegmentCount(); ++s) LayoutSegment(s);
    if (context.ResolvedSegmentCount() == SegmentCount()) return;
    // Some segments are pushing or blocked. Resolving the pushes lays the affected segments out
    // again, which can still bring the count up to the total.
    z_TestPushedPoints();
    if (context.ResolvedSegmentCount() == SegmentCount()) return;
  }
  cornerSpacing_ = 0;
  ForceRouting();
  const auto parent = Parent();
  context.LogItem(corva::KSLogTypeWaypoint, LoadResString(str::kLayoutForceRouting), parent ? parent->ID() : "");
}

// Chooses the end to measure from by what survived of the former segment, so that points keep
// their distance from the end that did not move. A segment without points counts as laid out at
// once, as the run ends early on a full count.
void CPipeline::LayoutSegment(std::int32_t s) {
  CPipeSegment& segment = Segment(s);
  if (segment.FirstPointID() == 0 || segment.LastPointID() == 0) {
    segment.SetSegmentStatus(CPipeSegment::kLaidOut);
    return;
  }
  const bool nearPointAdded = segment.NearPointAdded();
  std::int32_t certainty = 0;
  // When the points already fit, marking them certain makes SpacePoints leave them where they are.
  // Otherwise -1 keeps the individual marks, and the uncertain ones are spaced between those that
  // hold their place.
  if (nearPointAdded) certainty = SegmentFits(s) ? CPointOnLine::kCertain : -1;
  switch (segment.LastChange()) {
    case CPipeSegment::kUnchanged:
      if (!nearPointAdded) {
        segment.SetSegmentStatus(CPipeSegment::kLaidOut);
        break;
      }
      SpacePoints(s, kBegin, certainty);
      FitFromBegin(s);
      break;
    case CPipeSegment::kBeginKept:
      if (nearPointAdded) SpacePoints(s, kBegin, certainty);
      FitFromBegin(s);
      break;
    case CPipeSegment::kEndKept:
      if (nearPointAdded) SpacePoints(s, kEnd, certainty);
      FitFromEnd(s);
      break;
    case CPipeSegment::kShifted:
      if (nearPointAdded) {
        SpacePoints(s, kBegin, certainty);
        FitFromBegin(s);
      } else {
        // A shifted segment has its former length, so the distances along it still hold and the
        // points are recalculated at the same place on the moved line.
        SpacePoints(s, kBegin, CPointOnLine::kCertain);
        segment.SetSegmentStatus(CPipeSegment::kLaidOut);
      }
      break;
    case CPipeSegment::kRemapped:
      FitRemappedPoints(s);
      break;
    default:
      break;
  }
}

// Writes both halves of a push: the pusher's point and target, and the incoming index at the
// neighbour. The status is left to the caller, and the neighbour must exist, which the push flags
// ensure.
void CPipeline::PushBackward(std::int32_t s) {
  CPipeSegment& segment = Segment(s);
  segment.SetPushPointID(segment.FirstPointID());
  segment.SetPushPointTarget(s - 1);
  Segment(s - 1).SetReversedPointID(segment.PushPointID());
}

void CPipeline::PushForward(std::int32_t s) {
  CPipeSegment& segment = Segment(s);
  segment.SetPushPointID(segment.LastPointID());
  segment.SetPushPointTarget(s + 1);
  Segment(s + 1).SetForwardedPointID(segment.PushPointID());
}

// Tries the preferred direction, then the other, and blocks when neither is open. The status is
// set after the push data, and it is the status that puts the segment on the shared pushing list.
void CPipeline::PushOrBlock(std::int32_t s, bool forwardFirst) {
  CPipeSegment& segment = Segment(s);
  if (forwardFirst ? segment.PushForwardOK() : segment.PushBackwardOK()) {
    forwardFirst ? PushForward(s) : PushBackward(s);
  } else if (forwardFirst ? segment.PushBackwardOK() : segment.PushForwardOK()) {
    forwardFirst ? PushBackward(s) : PushForward(s);
  } else {
    segment.SetSegmentStatus(CPipeSegment::kBlocked);
    return;
  }
  segment.SetSegmentStatus(CPipeSegment::kPushing);
}

// In the first pass slack is the room between the last point and the end corner, lead the spare
// room before the first. With length 10, corner spacing 1 and a last point at 8 taking 2, slack is
// -1; a first point at 3 gives lead 2, enough to pack the points against the end. In the second
// pass only the total room counts and lead stays 0.
void CPipeline::FitFromBegin(std::int32_t s) {
  CPipeSegment& segment = Segment(s);
  const CPointOnLine& first = Point(segment.FirstPointID());
  const CPointOnLine& last = Point(segment.LastPointID());
  double slack = 0, lead = 0;
  if (!secondPass_) {
    slack = segment.Length() - cornerSpacing_ - last.BeginLength() - last.PointSpace();
    lead = first.BeginLength() - cornerSpacing_;
  } else {
    slack = RemainingRoom(segment.Length() - 2 * cornerSpacing_, segment.FirstPointID(),
                          segment.LastPointID());
  }
  if (slack >= 0) {
    SpacePoints(s, kBegin, CPointOnLine::kCertain);
    segment.SetSegmentStatus(CPipeSegment::kLaidOut);
  } else if (-slack <= lead) {
    SpacePoints(s, kEnd, CPointOnLine::kUncertain);  // packed against the end
    segment.SetSegmentStatus(CPipeSegment::kLaidOut);
  } else {
    // The begin is the fixed side, yet a surplus goes backward first; forward is tried when that
    // way is closed.
    PushOrBlock(s, false);
  }
}

// Mirror of FitFromBegin with distances taken from the end. With length 10, corner spacing 1 and a
// first point 7 from the end taking 2, slack is 0 and the points stay; a surplus is pushed forward
// first.
void CPipeline::FitFromEnd(std::int32_t s) {
  CPipeSegment& segment = Segment(s);
  const CPointOnLine& first = Point(segment.FirstPointID());
  const CPointOnLine& last = Point(segment.LastPointID());
  double slack = 0, lead = 0;
  if (!secondPass_) {
    slack = segment.Length() - cornerSpacing_ - first.EndLength() - first.PointSpace();
    lead = last.EndLength() - cornerSpacing_;
  } else {
    slack = RemainingRoom(segment.Length() - 2 * cornerSpacing_, segment.FirstPointID(),
                          segment.LastPointID());
  }
  if (slack >= 0) {
    SpacePoints(s, kEnd, CPointOnLine::kCertain);
    segment.SetSegmentStatus(CPipeSegment::kLaidOut);
  } else if (-slack <= lead) {
    SpacePoints(s, kBegin, CPointOnLine::kUncertain);  // packed against the begin
    segment.SetSegmentStatus(CPipeSegment::kLaidOut);
  } else {
    PushOrBlock(s, true);
  }
}

// Remapped points have no end to hold on to. They stay if the spacing is already right, otherwise
// they are packed from the begin and the last one's distance to the end decides; a distance equal
// to the corner spacing still leads to a push.
void CPipeline::FitRemappedPoints(std::int32_t s) {
  CPipeSegment& segment = Segment(s);
  if (SegmentFits(s)) {
    for (std::int32_t i = segment.FirstPointID(); i <= segment.LastPointID(); ++i)
      Point(i).RecalcPoint(kBegin, true);
    segment.SetSegmentStatus(CPipeSegment::kLaidOut);
    return;
  }
  SpacePoints(s, kBegin, CPointOnLine::kUncertain);
  if (Point(segment.LastPointID()).EndLength() > cornerSpacing_) {
    segment.SetSegmentStatus(CPipeSegment::kLaidOut);
    return;
  }
  PushOrBlock(s, true);
}

// Tests without moving anything. The limit is the least begin length the next point may have: with
// corner spacing 1 and component spacing 0.5, a point at 1 taking 2 sets it to 3.5, so a following
// point at 3.2 does not fit.
bool CPipeline::SegmentFits(std::int32_t s) const {
  const CPipeSegment& segment = Segment(s);
  if (segment.FirstPointID() == 0 || segment.LastPointID() == 0) return true;
  double limit = cornerSpacing_;
  bool fits = true;
  for (std::int32_t i = segment.FirstPointID(); i <= segment.LastPointID(); ++i) {
    const CPointOnLine& point = Point(i);
    if (point.BeginLength() < limit ||
        segment.Length() - (point.BeginLength() + point.PointSpace()) < cornerSpacing_)
      fits = false;
    limit = point.BeginLength() + point.PointSpace() + compSpacing_;
  }
  return fits;
}

// Walks the range from the chosen end. Certainty is first written to the whole range, or left
// alone when it is -1.
void CPipeline::SpacePoints(std::int32_t s, std::int32_t endCode, std::int32_t certainty) {
  const CPipeSegment& segment = Segment(s);
  const std::int32_t first = segment.FirstPointID();
  const std::int32_t last = segment.LastPointID();
  if (first == 0 || last == 0) return;
  const bool setCertainty = certainty != -1;
  if (setCertainty)
    for (std::int32_t i = first; i <= last; ++i) Point(i).SetCertainty(certainty);
  // A kept point is not compared with the one before it: kept points may overlap.
  double at = cornerSpacing_;
  const bool fromBegin = endCode == kBegin;
  for (std::int32_t n = 0; n <= last - first; ++n) {
    CPointOnLine& point = Point(fromBegin ? first + n : last - n);
    // In the second pass no point is kept, whatever its certainty, so even a range just marked
    // certain is packed anew.
    const bool kept = point.Certainty() != CPointOnLine::kUncertain && !secondPass_;
    if (kept) {
      at = (fromBegin ? point.BeginLength() : point.EndLength()) + point.PointSpace() + compSpacing_;
    } else {
      // With corner spacing 1, component spacing 0.5 and two uncertain points taking 2 and 1, the
      // first goes to 1 and the second to 3.5. Behind a kept point at 5 taking 2, the next would
      // go to 7.5.
      fromBegin ? point.SetBeginLength(at) : point.SetEndLength(at);
      at += point.PointSpace() + compSpacing_;
    }
    point.RecalcPoint(fromBegin ? kBegin : kEnd, setCertainty);
  }
}

// Subtracts the points' own space but not the component spacing: a room of 6 and points taking 2
// and 3 leave 1. A negative result is the shortfall.
double CPipeline::RemainingRoom(double room, std::int32_t first, std::int32_t last) const {
  for (std::int32_t i = first; i <= last; ++i) room -= Point(i).PointSpace();
  return room;
}

// Last resort that ignores former places and spacing and fills the segments in order. With
// segments of 5 and 4 and points taking 3, 3 and 2, the first goes to 0 on segment 1, the second
// to 0 on segment 2, and the third finds the last segment full.
void CPipeline::ForceRouting() {
  std::int32_t n = 1;
  double at = 0;
  for (std::int32_t i = 1; i <= PointTotal(); ++i) {
    CPointOnLine& point = Point(i);
    for (;;) {
      point.SetLineSegment(SegmentAt(n));
      point.SetSegmentNum(n);
      const double length = Segment(n).Length();
      if (at + point.PointSpace() <= length) {
        point.SetBeginLength(at);
        at += point.PointSpace();
        break;
      }
      if (n < SegmentCount()) {
        ++n;
        at = 0;
        continue;
      }
      // The last segment is full: every point left over lands on one place.
      point.SetBeginLength(std::max(
          length / 2,
          length - point.PointSpace() - Options(Context()).User_CompCornerSpacing()));
      // Leaves no room on the last segment, so that following points that take up space end in the
      // same branch.
      at = length;
      break;
    }
    point.RecalcPoint(kBegin, true);
  }
}

// ---- push resolution

void CPipeline::z_TestPushedPoints() {
  // A reference to the shared list, not a copy: segments enter and leave it through
  // SetSegmentStatus while this loop runs.
  ole::Collection& pushing = Context().PushingSegments();
  for (std::int32_t iteration = 0; iteration < kLoopLimit; ++iteration) {
    if (pushing.Count() == 0) return;
    z_ResolveOpposingPushes();
    // Settling the opposing pairs may have blocked the last pushes.
    if (pushing.Count() == 0) return;
    const std::int32_t s = pushing.Item(1).ToInt32();
    // Works at the far end of a chain of pushes. If 2 pushes into 3 and 3 into 4, segment 4 takes
    // its point first, which may make room on 3 for the one from 2.
    ApplyPush(z_FindPushDependency(s));
  }
  LogLoopLimit("CPipeline::z_TestPushedPoints");
}

void CPipeline::z_ResolveOpposingPushes() {
  std::int32_t s = 1;
  std::int32_t highest = 1;
  for (std::int32_t iteration = 0; iteration < kLoopLimit; ++iteration) {
    if (s > SegmentCount()) return;
    const std::int32_t r = ResolvePush(s);
    // A redirected push may now oppose another segment, so that segment is looked at next; after
    // that the scan resumes beyond the highest one seen. If segment 3 sends it back to 2 and 2 is
    // settled, it goes on with 4.
    s = r != 0 ? r : highest + 1;
    highest = std::max(highest, s);
  }
  LogLoopLimit("CPipeline::z_ResolveOpposingPushes");
}

// Settles two neighbours that push into each other and returns the segment whose push was turned
// round, or 0 when there is nothing to follow up. The index recorded earlier at the other
// neighbour stays; IsPushedInto recognises later that it no longer holds.
std::int32_t CPipeline::ResolvePush(std::int32_t s) {
  CPipeSegment& pushing = Segment(s);
  const std::int32_t t = pushing.PushPointTarget();
  if (t <= 0 || Segment(t).PushPointTarget() != s) return 0;
  CPipeSegment& target = Segment(t);
  const bool forward = s < t;  // s pushes forward into t, t backward into s; or the mirror
  // The target is turned away first, so s keeps its push if the target can send its own point
  // onward.
  if (forward ? target.PushForwardOK() : target.PushBackwardOK()) {
    forward ? PushForward(t) : PushBackward(t);
    return t;
  }
  if (forward ? pushing.PushBackwardOK() : pushing.PushForwardOK()) {
    forward ? PushBackward(s) : PushForward(s);
    return s;
  }
  // Neither side can give way. Both leave the pushing list through the status change, and the
  // direction towards each other is closed so that it is not chosen again in this pass.
  for (CPipeSegment* segment : {&pushing, &target}) {
    segment->SetSegmentStatus(CPipeSegment::kBlocked);
    segment->SetPushPointID(0);
    segment->SetPushPointTarget(0);
  }
  if (forward) {
    pushing.SetPushForwardOK(false);
    target.SetPushBackwardOK(false);
  } else {
    pushing.SetPushBackwardOK(false);
    target.SetPushForwardOK(false);
  }
  return 0;
}

// Follows the targets to the first segment that is not itself pushing. Opposing pairs have to be
// settled beforehand, or the walk would go back and forth between them up to the limit.
std::int32_t CPipeline::z_FindPushDependency(std::int32_t s) {
  std::int32_t c = s;
  for (std::int32_t step = 0; step < kLoopLimit; ++step) {
    const CPipeSegment& segment = Segment(c);
    if (segment.SegmentStatus() != CPipeSegment::kPushing) return c;
    c = segment.PushPointTarget();
  }
  LogLoopLimit("CPipeline::z_FindPushDependency");
  return c;
}

// Checks the push from the pusher's side, because a receiver may still hold an index whose push
// has since been redirected or blocked. Status, target and point all have to agree.
bool CPipeline::IsPushedInto(std::int32_t point, std::int32_t receiver) const {
  if (point < 1 || point > PointTotal()) return false;
  const std::int32_t q = Point(point).SegmentNum();
  if (q < 1 || q > SegmentCount()) return false;
  const CPipeSegment& pusher = Segment(q);
  return pusher.SegmentStatus() == CPipeSegment::kPushing &&
         pusher.PushPointTarget() == receiver && pusher.PushPointID() == point;
}

// The reversed point is examined after the forwarded one has been dealt with, so its room is
// worked out from the range and marks that step left.
void CPipeline::ApplyPush(std::int32_t p) {
  ApplyForwardedPoint(p);
  ApplyReversedPoint(p);
}

// An incoming ID whose push was withdrawn (redirected, blocked, refused) is
// dropped, so the receiver never moves a point nobody pushes into it.
void CPipeline::ApplyForwardedPoint(std::int32_t p) {
  CPipeSegment& receiver = Segment(p);
  const std::int32_t f = receiver.ForwardedPointID();
  if (f <= 0) return;
  if (!IsPushedInto(f, p)) {
    receiver.SetForwardedPointID(0);
    return;
  }
  const std::int32_t q = Point(f).SegmentNum();
  const double room = receiver.Length() - 2 * cornerSpacing_;
  double remainder = 0;
  // In the first pass a certain point holds its place, so the incoming one must fit before it.
  // With corner spacing 1, that point at 6, an uncertain one taking 1.5 and an incoming one taking
  // 2, the remainder is 5 - 3.5 = 1.5.
  const std::int32_t k = receiver.FirstPointID() != 0 ? FirstCertainPoint(p, kBegin) : 0;
  if (k != 0 && !secondPass_)
    remainder = RemainingRoom(Point(k).BeginLength() - cornerSpacing_, f, k - 1);
  else if (receiver.FirstPointID() != 0)
    remainder = RemainingRoom(room, f, receiver.LastPointID());
  else
    remainder = RemainingRoom(room, f, f);

  if (remainder >= 0) {
    // The move comes first because it widens the receiver's range, and SpacePoints has to include
    // the newcomer. Later layouts then measure the receiver from its end, as its begin side has
    // just been refilled.
    MovePushedPoint(f);
    SpacePoints(p, kBegin, -1);
    receiver.SetLastChange(CPipeSegment::kEndKept);
    // The pusher is laid out without the point it gave away; it settles, or pushes again if it is
    // still too full.
    LayoutSegment(q);
  } else if (receiver.PushForwardOK()) {
    if (receiver.LastPointID() != 0) {
      PushForward(p);  // the receiver hands its own last point on
      receiver.SetSegmentStatus(CPipeSegment::kPushing);
    } else {
      Segment(q).SetPushPointTarget(p + 1);  // the push passes over the empty segment
      Segment(p + 1).SetForwardedPointID(f);
      receiver.SetForwardedPointID(0);
    }
  } else {
    // The receiver can neither take the point nor hand one on. Closing this direction makes the
    // pusher's next layout try the other way or block.
    Segment(q).SetPushForwardOK(false);
    LayoutSegment(q);
  }
}

void CPipeline::ApplyReversedPoint(std::int32_t p) {
  CPipeSegment& receiver = Segment(p);
  const std::int32_t r = receiver.ReversedPointID();
  if (r <= 0) return;
  if (!IsPushedInto(r, p)) {
    receiver.SetReversedPointID(0);
    return;
  }
  const std::int32_t q = Point(r).SegmentNum();
  const double room = receiver.Length() - 2 * cornerSpacing_;
  double remainder = 0;
  // Mirror of the forwarded case: the room lies between the last certain point and the end corner,
  // and the range k + 1 to r holds the points behind it together with the incoming one.
  const std::int32_t k = receiver.LastPointID() != 0 ? FirstCertainPoint(p, kEnd) : 0;
  if (k != 0 && !secondPass_)
    remainder = RemainingRoom(Point(k).EndLength() - cornerSpacing_, k + 1, r);
  else if (receiver.LastPointID() != 0)
    remainder = RemainingRoom(room, receiver.FirstPointID(), r);
  else
    remainder = RemainingRoom(room, r, r);

  if (remainder >= 0) {
    MovePushedPoint(r);
    SpacePoints(p, kEnd, -1);
    receiver.SetLastChange(CPipeSegment::kBeginKept);
    LayoutSegment(q);
  } else if (receiver.PushBackwardOK()) {
    if (receiver.LastPointID() != 0) {
      PushBackward(p);
      receiver.SetSegmentStatus(CPipeSegment::kPushing);
    } else {
      Segment(q).SetPushPointTarget(p - 1);
      Segment(p - 1).SetReversedPointID(r);
      receiver.SetReversedPointID(0);
    }
  } else {
    Segment(q).SetPushBackwardOK(false);
    LayoutSegment(q);
  }
}

// Shifts the boundary between two ranges; the point list itself keeps its order, so only a
// segment's first or last point can move. Pushing point 5 forward from range 3 to 5 into range 6
// to 7 leaves 3 to 4 and 5 to 7.
void CPipeline::MovePushedPoint(std::int32_t f) {
  CPointOnLine& point = Point(f);
  const std::int32_t q = point.SegmentNum();
  CPipeSegment& from = Segment(q);
  const std::int32_t t = from.PushPointTarget();
  CPipeSegment& to = Segment(t);
  point.SetLineSegment(SegmentAt(t));
  point.SetSegmentNum(t);
  point.SetCertainty(CPointOnLine::kUncertain);
  // Read before the ranges change, since the count is derived from them.
  const bool lastLeft = from.PointCount() < 2;
  if (q < t) {
    if (lastLeft) {
      from.SetFirstPointID(0);
      from.SetLastPointID(0);
    } else {
      from.SetLastPointID(from.LastPointID() - 1);
    }
    if (to.FirstPointID() == 0) {
      to.SetFirstPointID(f);
      to.SetLastPointID(f);
    } else {
      to.SetFirstPointID(std::min(to.FirstPointID(), f));  // the point before its first
    }
    to.SetForwardedPointID(0);
  } else {
    if (lastLeft) {
      from.SetFirstPointID(0);
      from.SetLastPointID(0);
    } else {
      from.SetFirstPointID(from.FirstPointID() + 1);
    }
    if (to.FirstPointID() == 0) {
      to.SetFirstPointID(f);
      to.SetLastPointID(f);
    } else {
      to.SetLastPointID(std::max(to.LastPointID(), f));  // the point after its last
    }
    to.SetReversedPointID(0);
  }
  // The push data is cleared but the status still says pushing, so the caller has to lay the
  // segment out again to bring it up to date.
  from.SetPushPointID(0);
  from.SetPushPointTarget(0);
}

// Certain is looked for from the given end; 0 means that no point of the range holds its place and
// the whole range may be spaced.
std::int32_t CPipeline::FirstCertainPoint(std::int32_t s, std::int32_t endCode) const {
  const CPipeSegment& segment = Segment(s);
  const std::int32_t first = segment.FirstPointID();
  const std::int32_t last = segment.LastPointID();
  if (first == 0 || last == 0) return 0;
  for (std::int32_t n = 0; n <= last - first; ++n) {
    const std::int32_t i = endCode == kBegin ? first + n : last - n;
    if (i >= 1 && i <= PointTotal() && Point(i).Certainty() == CPointOnLine::kCertain) return i;
  }
  return 0;
}

// ---- carry-over

std::int32_t CPipeline::MatchPreviousSegment(std::int32_t j, std::int32_t& t) const {
  const auto [previousBegin, previousEnd] = previousSegments_[static_cast<std::size_t>(j - 1)]->GetEndpoints();
  const double X1 = previousBegin.x, Y1 = previousBegin.y, X2 = previousEnd.x, Y2 = previousEnd.y;
  const std::int32_t count = SegmentCount();
  std::int32_t candidate = 0;
  if (count == 0) return kMatchNone;
  // The search starts at the same number and wraps round: with five segments and j = 3 it visits
  // 3, 4, 5, 1, 2. A number beyond the new count starts at 1.
  const std::int32_t start = j > count ? 1 : j;
  std::int32_t i = start;
  do {
    const auto [begin, end] = Segment(i).GetEndpoints();
    const double x1 = begin.x, y1 = begin.y, x2 = end.x, y2 = end.y;
    if (!(x1 == x2 && y1 == y2)) {  // zero-length pieces match nothing
      if (x1 == X1 && y1 == Y1 && x2 == X2 && y2 == Y2) {
        t = i;
        return kMatchUnchanged;
      }
      if (x1 == X1 && y1 == Y1) {
        candidate = i;  // a later begin match replaces it
        t = i;
      } else if (x2 == X2 && y2 == Y2) {
        t = i;
        // A line from (0, 0) to (10, 0) rerouted through (3, 0), (3, 2), (6, 2) and (6, 0) keeps
        // its begin in segment 1 and its end in segment 5. The candidate 1 equals 5 - 4, so this
        // is a detour and t names the fifth piece.
        return candidate > 0 && candidate == i - 4 ? kMatchDetour : kMatchEndKept;
      } else if ((x1 == X1 && x2 == X2 && y1 - Y1 == y2 - Y2) ||
                 (y1 == Y1 && y2 == Y2 && x1 - X1 == x2 - X2)) {
        t = i;
        return kMatchShifted;
      }
    }
    i = i % count + 1;
  } while (i != start);
  // With a candidate t still names it. With no match t keeps the value of the call before, so the
  // caller must not use it then.
  return candidate > 0 ? kMatchBeginKept : kMatchNone;
}

// Works in two rounds: all former segments are matched and the new ones marked before a point
// moves, since the second round reads marks that a different former segment may have set.
void CPipeline::CarryPointsOver() {
  const std::size_t previousCount = previousSegments_.size();
  std::vector<std::int32_t> kinds(previousCount), targets(previousCount);
  std::int32_t t = 0;
  for (std::size_t j = 0; j < previousCount; ++j) {
    const std::int32_t kind = MatchPreviousSegment(static_cast<std::int32_t>(j + 1), t);
    kinds[j] = kind;
    targets[j] = t;
    switch (kind) {
      case kMatchUnchanged:
        Segment(t).SetLastChange(CPipeSegment::kUnchanged);
        break;
      case kMatchDetour:
        Segment(t).SetLastChange(CPipeSegment::kEndKept);
        Segment(t - 2).SetLastChange(CPipeSegment::kBeginKept);
        Segment(t - 4).SetLastChange(CPipeSegment::kBeginKept);
        break;
      case kMatchBeginKept:
        // Two former segments can merge into one, the first keeping its begin and the second its
        // end. The mark set first stays, and the points of the other are recalculated from their
        // own end in the second round.
        if (Segment(t).LastChange() != CPipeSegment::kEndKept)
          Segment(t).SetLastChange(CPipeSegment::kBeginKept);
        break;
      case kMatchEndKept:
        if (Segment(t).LastChange() != CPipeSegment::kBeginKept)
          Segment(t).SetLastChange(CPipeSegment::kEndKept);
        break;
      case kMatchShifted:
        Segment(t).SetLastChange(CPipeSegment::kShifted);
        break;
      default:
        break;
    }
  }

  // Carried from one replaced point to the next: ReplacePoint changes it when a point changes its
  // segment number, and otherwise goes by the earlier choice.
  std::int32_t side = 0;
  for (std::size_t j = 0; j < previousCount; ++j) {
    const CPipeSegment& previous = *previousSegments_[j];
    if (previous.FirstPointID() == 0) continue;
    const std::int32_t target = targets[j];
    // The former ranges index the current point list, which holds because inserting and removing
    // points re-index the segments at once.
    for (std::int32_t k = previous.FirstPointID(); k <= previous.LastPointID(); ++k) {
      CPointOnLine& point = Point(k);
      switch (kinds[j]) {
        case kMatchUnchanged:
        case kMatchShifted:
          AssignPointToSegment(k, target);
          break;
        case kMatchDetour:
          // Spreads the points over the head, tail and middle pieces. With pieces of 3, 3 and 4
          // replacing a length of 10, a point at 1 stays on the head, one with less than 4 to the
          // end goes to the tail, and one at 4 lands on the middle at 4 - 3 = 1.
          if (point.BeginLength() < Segment(target - 4).Length()) {
            AssignPointToSegment(k, target - 4);
          } else if (point.EndLength() < Segment(target).Length()) {
            AssignPointToSegment(k, target);
          } else {
            point.SetBeginLength(point.BeginLength() - Segment(target - 4).Length());
            AssignPointToSegment(k, target - 2);
          }
          break;
        case kMatchBeginKept:
          AssignPointToSegment(k, target);
          if (Segment(target).LastChange() == CPipeSegment::kEndKept) point.RecalcPoint(kBegin, true);
          break;
        case kMatchEndKept:
          AssignPointToSegment(k, target);
          if (Segment(target).LastChange() == CPipeSegment::kBeginKept) point.RecalcPoint(kEnd, true);
          break;
        default:
          ReplacePoint(k, previous, side);
          break;
      }
    }
  }
}

// A number alone does not prove that a point was carried over, since a former segment may have had
// the same one; the segment object has to be the same as well.
bool CPipeline::OnCurrentSegment(const CPointOnLine& point) const {
  const std::int32_t n = point.SegmentNum();
  return n >= 1 && n <= SegmentCount() && SegmentAt(n) == point.LineSegment();
}

// Handles points whose former segment has no counterpart. The point is put on the nearest segment
// for now, then compared with its neighbours in the list, and takes its place from one of them if
// the order would break.
void CPipeline::ReplacePoint(std::int32_t k, const CPipeSegment& previous, std::int32_t& side) {
  CPointOnLine& point = Point(k);
  point.SetCertainty(CPointOnLine::kUncertain);
  const tavlo::Point position = point.GetPosition();
  const NearSegment near = FindNearSegment(position.x, position.y);
  const std::int32_t n = near.position;
  CPipeSegment& nearest = Segment(n);
  if (point.SegmentNum() != n)
    side = nearest.LastChange() == CPipeSegment::kBeginKept ? CPipeSegment::kBeginKept
                                                            : CPipeSegment::kEndKept;
  point.SetLineSegment(SegmentAt(n));
  point.SetSegmentNum(n);
  point.SetPosition(near.point.x, near.point.y);

  const auto placeNearest = [&] {
    AssignPointToSegment(k, n);
    // Tells LayoutSegment that a point was added, so that even an unchanged segment checks its
    // spacing again.
    nearest.SetNearPointAdded(true);
  };
  if (FollowsPreviousPoint(k, side)) {
    // Points before the last of their former segment are not compared with the next one, since
    // that one is replaced right after them and compares itself with this one.
    if (k != previous.LastPointID() || PrecedesNextPoint(k, side)) {
      placeNearest();
    } else {
      // The last point runs into the next one: it goes just before it, on
      // its segment, provided that one was carried over already; a number of
      // the previous generation names no segment of this one.
      CPointOnLine& next = Point(k + 1);
      if (OnCurrentSegment(next)) {
        AssignPointToSegment(k, next.SegmentNum());
        CPipeSegment& nextSegment = *next.LineSegment();
        if (nextSegment.LastChange() == CPipeSegment::kEndKept) {
          point.SetEndLength(next.EndLength() + point.PointSpace());
        } else {
          // The point ends where the next one begins: a next point at 5 and a space of 2 give 3.
          // The segment is then marked as measured from its begin, because that is the distance
          // set here.
          point.SetBeginLength(next.BeginLength() - point.PointSpace());
          if (nextSegment.LastChange() != CPipeSegment::kBeginKept)
            nextSegment.SetLastChange(CPipeSegment::kBeginKept);
        }
      } else {
        placeNearest();
      }
    }
  } else if (!OnCurrentSegment(Point(k - 1))) {
    // The point before it has not been carried over: its number names no
    // segment of this generation.
    placeNearest();
  } else {
    // The point lies wholly before the one before it: it goes just before that one.
    CPointOnLine& before = Point(k - 1);
    AssignPointToSegment(k, before.SegmentNum());
    CPipeSegment& beforeSegment = *before.LineSegment();
    if (beforeSegment.LastChange() == CPipeSegment::kEndKept) {
      point.SetEndLength(before.EndLength() - point.PointSpace());
    } else {
      point.SetBeginLength(before.BeginLength() - point.PointSpace());
      if (beforeSegment.LastChange() != CPipeSegment::kBeginKept)
        beforeSegment.SetLastChange(CPipeSegment::kBeginKept);
    }
  }
  // Without a mark LayoutSegment would give a segment with points no status, and the resolved
  // count could not reach the total. A mark that is already there is kept.
  if (nearest.LastChange() == CPipeSegment::kNewPiece) nearest.SetLastChange(CPipeSegment::kRemapped);
}

// Widens the range to include k, with 0 standing for an empty one: 3 to 4 becomes 3 to 6 for k =
// 6. The range of the segment the point came from is not narrowed.
void CPipeline::AssignPointToSegment(std::int32_t k, std::int32_t s) {
  const SegmentPtr& segment = SegmentAt(s);
  if (k < segment->FirstPointID() || segment->FirstPointID() == 0) segment->SetFirstPointID(k);
  if (segment->LastPointID() < k || segment->LastPointID() == 0) segment->SetLastPointID(k);
  CPointOnLine& point = Point(k);
  point.SetLineSegment(segment);
  point.SetSegmentNum(s);
}

// Different segment numbers decide at once. On equal numbers the point fails only if it ends
// before the previous one begins, so an overlap still counts as following.
bool CPipeline::FollowsPreviousPoint(std::int32_t k, std::int32_t side) const {
  if (k == 1) return true;
  const CPointOnLine& point = Point(k);
  const CPointOnLine& before = Point(k - 1);
  if (point.SegmentNum() > before.SegmentNum()) return true;
  if (point.SegmentNum() < before.SegmentNum()) return false;
  double b = before.BeginLength();
  // When the end is the kept side, the neighbour's begin length is converted by the difference of
  // the lengths: 3 on a segment of 8 becomes 5 on one of 10.
  if (side == CPipeSegment::kEndKept)
    b += point.LineSegment()->Length() - before.LineSegment()->Length();
  return point.BeginLength() + point.PointSpace() >= b;
}

// Stricter than FollowsPreviousPoint: the point must end no later than the next one begins, so
// touching is allowed and an overlap is not. A point at 2 taking 1.5 precedes one at 3.5 but not
// one at 3.
bool CPipeline::PrecedesNextPoint(std::int32_t k, std::int32_t side) const {
  if (k == PointTotal()) return true;
  const CPointOnLine& point = Point(k);
  const CPointOnLine& next = Point(k + 1);
  if (point.SegmentNum() < next.SegmentNum()) return true;
  if (point.SegmentNum() > next.SegmentNum()) return false;
  double b = next.BeginLength();
  if (side == CPipeSegment::kEndKept)
    b += point.LineSegment()->Length() - next.LineSegment()->Length();
  return point.BeginLength() + point.PointSpace() <= b;
}

}  // namespace sheetry

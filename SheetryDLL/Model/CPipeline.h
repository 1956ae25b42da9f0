// CPipeline: the layout model of one pipeline, the drawing model's shape of
// behaviour 1 whose host shape is a connector. It holds the connector's
// vertices in page inches, one segment per pair of consecutive vertices
// (rebuilt as a new generation at every GetShapeVertices, the one before
// kept for the carry-over), and the points of the components that sit on
// the line, in order along it.
//
// GetShapeVertices is the one road in after a change of the connector: it
// reads the geometry (the only host access of the layout) and then either
// moves every point with its segment (the whole line was moved) or lays the
// points out again: carries them over from the previous segments, spaces
// each segment's points with the user's corner and component spacing, lets
// a segment that overflows push single points into its neighbours, tries a
// looser second pass, and as the last resort strings every point along the
// line without spacing. The drawing model then reads each point's place
// with AttachmentPoint and moves the components there.
//
// Positions of points (in Points) and of segments (in Segments) are
// 1-based; 0 means none. A point ID that is not on the pipeline fails the
// look-up (5) and changes nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SheetryDLL/Common/SheetryContext.h"
#include "SheetryDLL/Model/CPipeSegment.h"
#include "SheetryDLL/Model/CPointOnLine.h"
#include "SheetryDLL/Model/GeometryTypes.h"
#include "SheetryDLL/Model/PipelineEnds.h"

namespace tavlo {
class TavloShape;
}

namespace sheetry {

class CPIDShape;
namespace test {
class PipelineProbe;
}

class CPipeline {
 public:
  using SegmentPtr = std::shared_ptr<CPipeSegment>;

  explicit CPipeline(SheetryContextRef context);
  CPipeline(const CPipeline&) = delete;
  CPipeline& operator=(const CPipeline&) = delete;

  // The first assignment stays.
  const std::string& ID() const { return id_; }
  void SetID(std::string id);
  // The host connector; raises 91 while the pipeline holds none.
  const std::shared_ptr<tavlo::TavloShape>& Shape() const;
  void SetShape(std::shared_ptr<tavlo::TavloShape> shape) { shape_ = std::move(shape); }
  // The owning model shape, held weakly (it owns the pipeline); null once gone.
  std::shared_ptr<CPIDShape> Parent() const { return parent_.lock(); }
  void SetParent(const std::shared_ptr<CPIDShape>& parent) { parent_ = parent; }

  // Rebuilds the segments from the connector's first geometry section and
  // carries or lays the points out on them (see above).
  void GetShapeVertices();
  // The segment nearest to the page point, the nearest place of it and its
  // angle; with `snappedAssoc` a new point there, entered in order along the
  // line, whose ID and 1-based place (0 when it is last) are returned. A
  // pipeline without segments fails before anything is stored.
  void NearPoint(double pointX, double pointY, bool snappedAssoc, std::int32_t& retSequence,
                 double& retSegmentAngle, double& retNearX, double& retNearY,
                 std::string& retPointID);
  // The page place of a point and the angle of its segment.
  PointAndAngle AttachmentPoint(const std::string& pointID) const;
  void RemovePoint(const std::string& pointID);
  // The room the point takes along the line; its centre stays.
  void SetPointSpace(const std::string& pointID, double space);

  // The association of the pipeline's ends with the shapes under them.
  PipelineEnds& Ends() { return ends_; }
  // Where the connector's ends were at the last GetShapeVertices.
  tavlo::Point LastBegin() const { return {lastBeginX_, lastBeginY_}; }
  tavlo::Point LastEnd() const { return {lastEndX_, lastEndY_}; }

  // ---- read access to the model
  const std::vector<double>& Vertices() const { return vertices_; }
  const std::vector<SegmentPtr>& Segments() const { return segments_; }
  const std::vector<SegmentPtr>& PreviousSegments() const { return previousSegments_; }
  const std::vector<CPointOnLinePtr>& Points() const { return points_; }

 private:
  friend class test::PipelineProbe;

  SheetryContext& Context() const { return ContextOf(context_); }
  CPipeSegment& Segment(std::int32_t position) const;
  const SegmentPtr& SegmentAt(std::int32_t position) const;
  CPointOnLine& Point(std::int32_t index) const;
  std::int32_t PointIndex(const std::string& pointID) const;  // raises 5 when not on the line
  std::int32_t SegmentCount() const { return static_cast<std::int32_t>(segments_.size()); }
  std::int32_t PointTotal() const { return static_cast<std::int32_t>(points_.size()); }
  std::string NewPointID();
  std::string NewSegmentID();
  void ReadVertices();

  // ---- points (placing, ordering, indexing)
  // The 1-based position of the segment nearest to the page point (0 for
  // none) and the nearest place of it.
  struct NearSegment {
    std::int32_t position = 0;
    tavlo::Point point;
  };
  NearSegment FindNearSegment(double x, double y) const;
  std::int32_t InsertPointInOrder(const CPointOnLinePtr& point);
  void IndexPointsBySegment();
  void RecalcPointsFromBegin();

  // ---- layout
  void LayoutPoints();
  void RunLayout();  // the passes and the forced routing
  void LayoutSegment(std::int32_t s);
  void FitFromBegin(std::int32_t s);
  void FitFromEnd(std::int32_t s);
  void FitRemappedPoints(std::int32_t s);
  bool SegmentFits(std::int32_t s) const;
  void SpacePoints(std::int32_t s, std::int32_t endCode, std::int32_t certainty);
  double RemainingRoom(double room, std::int32_t first, std::int32_t last) const;
  void ForceRouting();
  // Marks the segment's first (backward) or last (forward) point to move
  // into the neighbour and tells the neighbour; the caller sets the status.
  void PushBackward(std::int32_t s);
  void PushForward(std::int32_t s);
  // A push that neither fits nor may go on: forward, else backward, else blocked.
  void PushOrBlock(std::int32_t s, bool forwardFirst);

  // ---- push resolution
  void z_TestPushedPoints();
  void z_ResolveOpposingPushes();
  std::int32_t ResolvePush(std::int32_t s);
  std::int32_t z_FindPushDependency(std::int32_t s);
  void ApplyPush(std::int32_t p);
  void ApplyForwardedPoint(std::int32_t p);
  void ApplyReversedPoint(std::int32_t p);
  // The point is the one its segment pushes into the receiver right now.
  bool IsPushedInto(std::int32_t point, std::int32_t receiver) const;
  void MovePushedPoint(std::int32_t f);
  std::int32_t FirstCertainPoint(std::int32_t s, std::int32_t endCode) const;

  // ---- carry-over
  void CarryPointsOver();
  std::int32_t MatchPreviousSegment(std::int32_t j, std::int32_t& t) const;
  void AssignPointToSegment(std::int32_t k, std::int32_t s);
  void ReplacePoint(std::int32_t k, const CPipeSegment& previous, std::int32_t& side);
  bool FollowsPreviousPoint(std::int32_t k, std::int32_t side) const;
  bool PrecedesNextPoint(std::int32_t k, std::int32_t side) const;
  // The point lies on a segment of the current generation at its number.
  bool OnCurrentSegment(const CPointOnLine& point) const;

  void LogLoopLimit(const char* where) const;

  SheetryContextRef context_;
  std::string id_;
  std::shared_ptr<tavlo::TavloShape> shape_;
  std::weak_ptr<CPIDShape> parent_;
  std::vector<double> vertices_;
  std::vector<SegmentPtr> segments_;
  std::vector<SegmentPtr> previousSegments_;
  std::vector<CPointOnLinePtr> points_;
  double lastBeginX_ = 0, lastBeginY_ = 0, lastEndX_ = 0, lastEndY_ = 0;
  bool secondPass_ = false;
  double cornerSpacing_ = 0;
  double compSpacing_ = 0;
  // Every move of a component makes a new point, so a long session needs more than 16 bits.
  std::int32_t pointCounter_ = 0;
  std::int32_t segmentCounter_ = 0;
  PipelineEnds ends_;
};

using CPipelinePtr = std::shared_ptr<CPipeline>;

}  // namespace sheetry

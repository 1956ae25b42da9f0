// CPipeSegment: one straight piece of a pipeline's connector, from one
// vertex to the next, with the layout state the pipeline keeps on it: which
// points lie on it (a range of positions in the pipeline's points), how it
// relates to the segments of the rebuild before, and whether it is laid
// out, pushing a point into a neighbour or blocked.
//
// Lengths are page inches, angles degrees; the begin (x1, y1) is the end
// code 9, the end (x2, y2) the code 12. Point positions are 1-based, 0 for
// none. Setting the status keeps the library's layout-run bookkeeping
// (segments resolved, segments pushing) in step.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "SheetryDLL/Common/SheetryContext.h"
#include "SheetryDLL/Model/GeometryTypes.h"
#include "Tavlo/ShapeFrame.h"

namespace sheetry {

class CPipeSegment {
 public:
  // How a segment relates to the segments before the rebuild.
  enum Change : std::int32_t {
    kNewPiece = 0,
    kUnchanged = 1,
    kBeginKept = 3,
    kEndKept = 4,
    kShifted = 5,
    kRemapped = 6,
  };
  // Its state in the layout run.
  enum Status : std::int32_t { kNotLaidOut = 0, kLaidOut = 1, kPushing = 2, kBlocked = 3 };

  // A segment that is not of a pipeline (a new point's placeholder) has no context.
  explicit CPipeSegment(SheetryContextRef context = {}) : context_(std::move(context)) {}

  // "SEG" and a number; the first assignment stays.
  const std::string& ID() const { return id_; }
  void SetID(std::string id);
  // 1-based place along the pipeline.
  std::int32_t Position() const { return position_; }
  void SetPosition(std::int32_t position) { position_ = position; }
  double Length() const { return length_; }
  // 0 toward +x, counter-clockwise. A slanted segment has the arctangent of
  // its slope, between -90 and 90, whichever way it runs; the angles of
  // associations and of the perpendicular ends are taken from it so.
  double Angle() const { return angle_; }
  std::int32_t LastChange() const { return lastChange_; }
  void SetLastChange(std::int32_t change) { lastChange_ = change; }
  // Meaningful only while the segment has points (a segment without, 1).
  std::int32_t PointCount() const { return lastPointID_ - firstPointID_ + 1; }
  std::int32_t FirstPointID() const { return firstPointID_; }
  void SetFirstPointID(std::int32_t index) { firstPointID_ = index; }
  std::int32_t LastPointID() const { return lastPointID_; }
  void SetLastPointID(std::int32_t index) { lastPointID_ = index; }
  std::int32_t PushPointID() const { return pushPointID_; }
  void SetPushPointID(std::int32_t index) { pushPointID_ = index; }
  std::int32_t ForwardedPointID() const { return forwardedPointID_; }
  void SetForwardedPointID(std::int32_t index) { forwardedPointID_ = index; }
  std::int32_t ReversedPointID() const { return reversedPointID_; }
  void SetReversedPointID(std::int32_t index) { reversedPointID_ = index; }
  std::int32_t PushPointTarget() const { return pushPointTarget_; }
  void SetPushPointTarget(std::int32_t position) { pushPointTarget_ = position; }
  std::int32_t SegmentStatus() const { return segmentStatus_; }
  void SetSegmentStatus(std::int32_t status);
  bool PushForwardOK() const { return pushForwardOK_; }
  void SetPushForwardOK(bool ok) { pushForwardOK_ = ok; }
  bool PushBackwardOK() const { return pushBackwardOK_; }
  void SetPushBackwardOK(bool ok) { pushBackwardOK_ = ok; }
  bool NearPointAdded() const { return nearPointAdded_; }
  void SetNearPointAdded(bool added) { nearPointAdded_ = added; }

  // Drops the push state and the status (without the run's bookkeeping);
  // the change and the re-placed mark stay.
  void ClearProperties();
  void SetEndpoints(double x1, double y1, double x2, double y2);
  // The begin (x1, y1) and the end (x2, y2).
  std::pair<tavlo::Point, tavlo::Point> GetEndpoints() const;
  // The nearest place of the segment's bounding box, each axis clamped on
  // its own, and its Manhattan distance from the point. On a horizontal or
  // vertical segment that place lies on the segment; on a slanted one it
  // need not.
  NearestPlace SegmentNearPoint(double pointX, double pointY) const;

 private:
  static double CompareByDistance(double value, double a, double b);
  void ComputeAngle();

  SheetryContextRef context_;
  std::string id_;
  std::int32_t position_ = 0;
  double length_ = 0;
  double angle_ = 0;
  std::int32_t lastChange_ = kNewPiece;
  std::int32_t firstPointID_ = 0;
  std::int32_t lastPointID_ = 0;
  std::int32_t pushPointID_ = 0;
  std::int32_t forwardedPointID_ = 0;
  std::int32_t reversedPointID_ = 0;
  std::int32_t pushPointTarget_ = 0;
  std::int32_t segmentStatus_ = kNotLaidOut;
  bool pushForwardOK_ = false;
  bool pushBackwardOK_ = false;
  bool nearPointAdded_ = false;
  double x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
};

}  // namespace sheetry

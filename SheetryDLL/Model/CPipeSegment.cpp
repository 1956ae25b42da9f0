/*
 * Keeps the geometry and layout status of one pipeline segment and finds the place nearest to a
 * given point. SetEndpoints stores the ends and derives length and angle from them in one step, so
 * the three stay in agreement. SetSegmentStatus reaches beyond the object: it also updates the
 * count of settled segments and the collection of pushing ones in the shared context.
 */
#include "SheetryDLL/Model/CPipeSegment.h"

#include <algorithm>
#include <cmath>

#include "SheetryDLL/Model/mCommon.h"

namespace sheetry {

void CPipeSegment::SetID(std::string id) {
  if (id_.empty()) id_ = std::move(id);
}

void CPipeSegment::SetSegmentStatus(std::int32_t status) {
  // Repeating a status must not count twice, so the bookkeeping runs on a change. The collection
  // stores the position under the ID, so both have to be set before a push.
  if (status != segmentStatus_) {
    SheetryContext& context = ContextOf(context_);
    if (status == kLaidOut) ++context.ResolvedSegmentCount();
    if (segmentStatus_ == kLaidOut) --context.ResolvedSegmentCount();
    if (status == kPushing) context.PushingSegments().Add(ole::Variant(position_), id_);
    if (segmentStatus_ == kPushing) context.PushingSegments().Remove(ole::Variant(id_));
  }
  segmentStatus_ = status;
}

void CPipeSegment::ClearProperties() {
  pushPointID_ = pushPointTarget_ = forwardedPointID_ = reversedPointID_ = 0;
  segmentStatus_ = kNotLaidOut;
  pushForwardOK_ = pushBackwardOK_ = true;
}

void CPipeSegment::SetEndpoints(double x1, double y1, double x2, double y2) {
  x1_ = x1, y1_ = y1, x2_ = x2, y2_ = y2;
  length_ = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
  ComputeAngle();
}

std::pair<tavlo::Point, tavlo::Point> CPipeSegment::GetEndpoints() const {
  return {{x1_, y1_}, {x2_, y2_}};
}

void CPipeSegment::ComputeAngle() {
  if (x1_ != x2_ && y1_ != y2_)
    angle_ = std::atan((y2_ - y1_) / (x2_ - x1_)) * 180 / kPi;
  else if (y1_ == y2_ && x2_ > x1_)
    angle_ = 0;
  else if (y1_ == y2_ && x2_ < x1_)
    angle_ = 180;
  else if (x1_ == x2_ && y2_ > y1_)
    angle_ = 90;
  else if (x1_ == x2_ && y2_ < y1_)
    angle_ = 270;
  else
    angle_ = 0;
}

double CPipeSegment::CompareByDistance(double value, double a, double b) {
  // Within the closed range of the two, tested by the bounds themselves: a
  // sum of the distances to both can come out a rounding above the range's
  // width and send a point well inside it to an end.
  if (value >= std::min(a, b) && value <= std::max(a, b)) return value;
  // Outside the range the closer bound wins: 7 between 2 and 5 gives 5.
  return std::fabs(value - b) < std::fabs(value - a) ? b : a;
}

NearestPlace CPipeSegment::SegmentNearPoint(double pointX, double pointY) const {
  const tavlo::Point near{CompareByDistance(pointX, x1_, x2_), CompareByDistance(pointY, y1_, y2_)};
  return {near, std::fabs(near.x - pointX) + std::fabs(near.y - pointY)};
}

}  // namespace sheetry

// CPointOnLine: the place of one component (or of one branch pipeline's
// end) on a pipeline: the segment it lies on, the room it takes along the
// line (its centre is the place), and the free lengths between that room
// and the segment's two ends. The layout moves a point by changing a free
// length and recalculating the place from it.
//
// The point keeps its own copy of its segment's endpoints, taken when the
// segment is set; a later change of the segment is seen only when it is set
// again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "SheetryDLL/Common/SheetryContext.h"
#include "SheetryDLL/Model/CPipeSegment.h"

namespace sheetry {

class CPointOnLine {
 public:
  // Certainty: the point's distance from its end is settled, or not.
  static constexpr std::int32_t kUncertain = 0;
  static constexpr std::int32_t kCertain = 1;
  // End codes, as the host gives a connector's ends.
  static constexpr std::int32_t kBegin = 9;
  static constexpr std::int32_t kEnd = 12;

  explicit CPointOnLine(SheetryContextRef context);

  // "POL" and a number; the first assignment stays.
  const std::string& ID() const { return id_; }
  void SetID(std::string id);
  // Until a real segment is set, an empty placeholder.
  const std::shared_ptr<CPipeSegment>& LineSegment() const { return lineSegment_; }
  void SetLineSegment(std::shared_ptr<CPipeSegment> segment);
  std::int32_t SegmentNum() const { return segmentNum_; }
  void SetSegmentNum(std::int32_t position) { segmentNum_ = position; }
  std::int32_t Certainty() const { return certainty_; }
  void SetCertainty(std::int32_t certainty) { certainty_ = certainty; }
  // The free lengths; setting one stores it and recomputes nothing.
  double BeginLength() const { return beginLength_; }
  void SetBeginLength(double length) { beginLength_ = length; }
  double EndLength() const { return endLength_; }
  void SetEndLength(double length) { endLength_ = length; }
  // Setting the room keeps the centre: both free lengths change by half the growth.
  double PointSpace() const { return pointSpace_; }
  void SetPointSpace(double space);

  // Places the point and derives both free lengths from the copied endpoints.
  void SetPosition(double x, double y);
  tavlo::Point GetPosition() const { return {posX_, posY_}; }
  // Places the point from the free length of the preferred end (9 begin,
  // any other the end), or of the other end when the preferred one is
  // longer than the segment; with `setCertainty` the point is certain when
  // the preferred end was kept. A zero-length segment puts the point at its
  // begin and logs a waypoint.
  void RecalcPoint(std::int32_t fixedPreference, bool setCertainty);

 private:
  SheetryContextRef context_;
  std::string id_;
  std::shared_ptr<CPipeSegment> lineSegment_;
  std::int32_t segmentNum_ = 0;
  std::int32_t certainty_ = kUncertain;
  double beginLength_ = 0;
  double endLength_ = 0;
  double pointSpace_ = 0;
  double segX1_ = 0, segY1_ = 0, segX2_ = 0, segY2_ = 0;
  double posX_ = 0, posY_ = 0;
};

using CPointOnLinePtr = std::shared_ptr<CPointOnLine>;

}  // namespace sheetry

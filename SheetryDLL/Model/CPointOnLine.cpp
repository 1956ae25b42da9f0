/*
 * Keeps a point's centre, its room and its two free lengths in step along one straight segment: a
 * place gives both lengths, or one length gives the place and the other length. Setting a segment
 * refreshes only the endpoints, so place and lengths stay those of the old segment until one of
 * these conversions runs.
 */
#include "SheetryDLL/Model/CPointOnLine.h"

#include <cmath>

#include "CorvaDLL/KSEnums.h"
#include "SheetryDLL/Model/mCommon.h"

namespace sheetry {

CPointOnLine::CPointOnLine(SheetryContextRef context)
    : context_(std::move(context)), lineSegment_(std::make_shared<CPipeSegment>()) {}

void CPointOnLine::SetID(std::string id) {
  if (id_.empty()) id_ = std::move(id);
}

void CPointOnLine::SetLineSegment(std::shared_ptr<CPipeSegment> segment) {
  lineSegment_ = std::move(segment);
  const auto [begin, end] = lineSegment_->GetEndpoints();
  segX1_ = begin.x, segY1_ = begin.y, segX2_ = end.x, segY2_ = end.y;
}

// Growing the room from 2 to 6 takes 2 off each free length; nothing is clamped, so a length can
// drop below zero.
void CPointOnLine::SetPointSpace(double space) {
  const double shift = (space - pointSpace_) / 2;
  beginLength_ -= shift;
  endLength_ -= shift;
  pointSpace_ = space;
}

void CPointOnLine::SetPosition(double x, double y) {
  posX_ = x, posY_ = y;
  beginLength_ = std::sqrt((posX_ - segX1_) * (posX_ - segX1_) + (posY_ - segY1_) * (posY_ - segY1_)) -
                 pointSpace_ / 2;
  endLength_ = std::sqrt((posX_ - segX2_) * (posX_ - segX2_) + (posY_ - segY2_) * (posY_ - segY2_)) -
               pointSpace_ / 2;
}

void CPointOnLine::RecalcPoint(std::int32_t fixedPreference, bool setCertainty) {
  const double length = lineSegment_->Length();
  bool fromBegin = fixedPreference == kBegin;
  const bool switched = fromBegin ? beginLength_ > length : endLength_ > length;
  if (switched) fromBegin = !fromBegin;
  if (setCertainty) certainty_ = switched ? kUncertain : kCertain;

  // Returns before the divisions by the length; the certainty set above still stands.
  if (length < kTolerance) {
    if (const SheetryContextPtr context = context_.lock())
      context->LogItem(corva::KSLogTypeWaypoint, "Layout:  Zero-length line segment encountered.",
                       "");
    posX_ = segX1_, posY_ = segY1_;
    beginLength_ = endLength_ = 0;
    return;
  }
  // With length 10, room 2 and begin length 3, the centre lies at 4/10 of the segment and 5 stays
  // free at the end.
  if (fromBegin) {
    const double f = (pointSpace_ / 2 + beginLength_) / length;
    posX_ = segX1_ + (segX2_ - segX1_) * f;
    posY_ = segY1_ + (segY2_ - segY1_) * f;
    endLength_ = length - beginLength_ - pointSpace_;
  } else {
    const double f = (pointSpace_ / 2 + endLength_) / length;
    posX_ = segX2_ - (segX2_ - segX1_) * f;
    posY_ = segY2_ - (segY2_ - segY1_) * f;
    beginLength_ = length - endLength_ - pointSpace_;
  }
}

}  // namespace sheetry

// GeometryTypes: the results of the drawing model's geometry that are more
// than one page point. Lengths are page inches and angles degrees.
#pragma once

#include <cstdint>
#include <string>

#include "Tavlo/ShapeFrame.h"

namespace sheetry {

// A page point and an angle at it: a shape's pin and angle, or the place of an
// attachment and the angle of the segment it lies on.
struct PointAndAngle {
  tavlo::Point point;
  double angle = 0;
};

struct ShapeSize {
  double width = 0;
  double height = 0;
};

// The place of a segment nearest to a point, and its distance from the point.
struct NearestPlace {
  tavlo::Point point;
  double distance = 0;
};

// The place of a pipeline nearest to a point and the angle of its segment
// there; when a point was entered at it, the point's ID and its 1-based place
// along the line (0 when it is the last), else "0" and 0.
struct PipelinePlace {
  tavlo::Point point;
  double segmentAngle = 0;
  std::int32_t sequence = 0;
  std::string pointID = "0";
};

// Where an association attaches its child: the page point, and the child's
// 1-based place among the parent's children (0 for the end).
struct AttachmentPlace {
  tavlo::Point point;
  std::int32_t position = 0;
};

// A vector as a length and a direction.
struct Polar {
  double length = 0;
  double angle = 0;
};

}  // namespace sheetry

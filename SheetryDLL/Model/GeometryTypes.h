// GeometryTypes: the results of the drawing model's geometry that are more
// than one page point. Lengths are page inches and angles degrees.
#pragma once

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

// A vector as a length and a direction.
struct Polar {
  double length = 0;
  double angle = 0;
};

}  // namespace sheetry

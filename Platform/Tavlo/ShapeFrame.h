// ShapeFrame: the transform that places a shape's local coordinates in its
// parent's: rotate by Angle about the local pin, flip, then put the local
// pin on the pin. Lengths are inches, angles radians.
#pragma once

namespace tavlo {

struct Point {
  double x = 0;
  double y = 0;
};

struct ShapeFrame {
  double pinX = 0, pinY = 0;        // where the local pin lies in the parent
  double locPinX = 0, locPinY = 0;  // the local pin in the shape's own coordinates
  double angle = 0;                 // rotation, counter-clockwise, radians
  bool flipX = false, flipY = false;

  Point ToParent(Point local) const;
  Point FromParent(Point parent) const;
};

}  // namespace tavlo

/*
 * Maps points between a shape's own coordinates and its parent's, each method undoing the other by
 * taking the steps in reverse.
 */
#include "Tavlo/ShapeFrame.h"

#include <cmath>

namespace tavlo {

Point ShapeFrame::ToParent(Point local) const {
  double dx = local.x - locPinX;
  double dy = local.y - locPinY;
  // Flips come before the rotation: with flipX and a quarter turn, a point 1 to the right of the
  // local pin lands at pinY - 1.
  if (flipX) dx = -dx;
  if (flipY) dy = -dy;
  double c = std::cos(angle), s = std::sin(angle);
  return Point{pinX + c * dx - s * dy, pinY + s * dx + c * dy};
}

Point ShapeFrame::FromParent(Point parent) const {
  double dx = parent.x - pinX;
  double dy = parent.y - pinY;
  double c = std::cos(angle), s = std::sin(angle);
  double lx = c * dx + s * dy;
  double ly = -s * dx + c * dy;
  if (flipX) lx = -lx;
  if (flipY) ly = -ly;
  return Point{lx + locPinX, ly + locPinY};
}

}  // namespace tavlo

/*
 * Stores a line's two end points and publishes them, with its colour, name and visibility, to
 * automation. Each end point coordinate can be set alone or all four together through Points; both
 * ways write the same fields.
 */
#include "Forms/Intrinsic/Line.h"

namespace forms {

// The points are kept in the order given, without sorting, so a line may run right to left or
// upwards.
void Line::Points(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  x1_ = x1;
  y1_ = y1;
  x2_ = x2;
  y2_ = y2;
}

std::string Line::DescribeState() const {
  // A line across the top might read "from 0,0 to 1200,0".
  return "from " + std::to_string(x1_) + "," + std::to_string(y1_) + " to " + std::to_string(x2_) +
         "," + std::to_string(y2_);
}

void Line::BuildDispatchTable(ole::DispatchTable<Line>& t) {
  using ole::Variant;
  using Args = std::span<Variant>;
  // The table is filled by hand instead of through AddCommonMembers, and Name has no setter, so it
  // is read-only.
  t.Property("Name", [](Line& c, Args) { return Variant(c.Name()); });
  t.Property(
      "Visible", [](Line& c, Args) { return Variant(c.Visible()); },
      [](Line& c, Args, const Variant& v) { c.Visible(v.ToBool()); });
  t.Property(
      "X1", [](Line& c, Args) { return Variant(c.X1()); },
      [](Line& c, Args, const Variant& v) { c.X1(v.ToInt32()); });
  t.Property(
      "Y1", [](Line& c, Args) { return Variant(c.Y1()); },
      [](Line& c, Args, const Variant& v) { c.Y1(v.ToInt32()); });
  t.Property(
      "X2", [](Line& c, Args) { return Variant(c.X2()); },
      [](Line& c, Args, const Variant& v) { c.X2(v.ToInt32()); });
  t.Property(
      "Y2", [](Line& c, Args) { return Variant(c.Y2()); },
      [](Line& c, Args, const Variant& v) { c.Y2(v.ToInt32()); });
  t.Property(
      "BorderColor", [](Line& c, Args) { return Variant(c.BorderColor()); },
      [](Line& c, Args, const Variant& v) { c.BorderColor(v.ToInt32()); });
}

}  // namespace forms

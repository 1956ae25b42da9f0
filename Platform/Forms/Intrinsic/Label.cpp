/*
 * Checks and publishes the label's state: Caption and Alignment join the common members in the
 * automation table, whose lambdas convert the value and call the same setters that C++ code uses.
 */
#include "Forms/Intrinsic/Label.h"

#include "Forms/Common/Quote.h"
#include "Forms/Common/ToolkitErrors.h"

namespace forms {

void Label::Alignment(std::int16_t alignment) {
  // The check comes before the store, so a refused value leaves the old alignment in place.
  if (alignment < 0 || alignment > 2)
    ole::Raise(err::kInvalidPropertyValue, "forms::Label::Alignment", "Invalid property value");
  alignment_ = alignment;
}

std::string Label::DescribeState() const { return "caption=" + Quote(caption_); }

void Label::BuildDispatchTable(ole::DispatchTable<Label>& t) {
  using ole::Variant;
  using Args = std::span<Variant>;
  AddCommonMembers(t);
  // kDispIdValue makes Caption the default member, the one used when a script names just the
  // label.
  t.Property(
      "Caption", [](Label& c, Args) { return Variant(c.Caption()); },
      [](Label& c, Args, const Variant& v) { c.Caption(v.ToString()); }, ole::kDispIdValue);
  t.Property(
      "Alignment", [](Label& c, Args) { return Variant(c.Alignment()); },
      [](Label& c, Args, const Variant& v) { c.Alignment(v.ToInt16()); });
}

}  // namespace forms

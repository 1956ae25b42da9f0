/*
 * Adds the caption to the common control members reachable by name, and quotes it in the state
 * text that describes the frame.
 */
#include "Forms/Intrinsic/Frame.h"

#include "Forms/Common/Quote.h"

namespace forms {

std::string Frame::DescribeState() const { return "caption=" + Quote(caption_); }

void Frame::BuildDispatchTable(ole::DispatchTable<Frame>& t) {
  using ole::Variant;
  using Args = std::span<Variant>;
  AddCommonMembers(t);
  t.Property(
      "Caption", [](Frame& c, Args) { return Variant(c.Caption()); },
      [](Frame& c, Args, const Variant& v) { c.Caption(v.ToString()); });
}

}  // namespace forms

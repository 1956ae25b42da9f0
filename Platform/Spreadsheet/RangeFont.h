// The font of a range: Bold and Size, read from its top-left cell and set on the whole range.
#pragma once

#include <memory>

#include "Automation/Dispatch.h"

namespace spreadsheet {

class Range;

class RangeFont : public ole::Dispatchable<RangeFont> {
 public:
  explicit RangeFont(std::shared_ptr<Range> range) : range_(std::move(range)) {}
  std::string TypeName() const override { return "Font"; }
  static void BuildDispatchTable(ole::DispatchTable<RangeFont>& table);

 private:
  std::shared_ptr<Range> range_;  // the cells whose font this is
};

}  // namespace spreadsheet

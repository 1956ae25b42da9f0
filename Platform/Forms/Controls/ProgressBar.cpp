/*
 * Keeps a progress value inside a range. Each setter checks its argument against the stored bounds
 * before writing it, and moving a bound drags the value along. Calls through the dispatch table
 * convert their variant to a double and then go through the same setters.
 */
#include "Forms/Controls/ProgressBar.h"

#include "Automation/Locale.h"
#include "Forms/Common/ToolkitErrors.h"

namespace forms {

namespace {
[[noreturn]] void RaiseValue(const char* source) {
  ole::Raise(err::kInvalidPropertyValue, source, "Invalid property value");
}
}  // namespace

// The check is against the current Max, so a range that moves upwards needs Max set first: going
// from 0..100 to 200..300, Min(200) raises while Max is still 100.
void ProgressBar::Min(double v) {
  if (v >= max_) RaiseValue("forms::ProgressBar::Min");
  min_ = v;
  if (value_ < min_) value_ = min_;
}

void ProgressBar::Max(double v) {
  if (v <= min_) RaiseValue("forms::ProgressBar::Max");
  max_ = v;
  // With the value at 80, Max(50) pulls the value down to 50 instead of raising.
  if (value_ > max_) value_ = max_;
}

void ProgressBar::Value(double v) {
  if (v < min_ || v > max_) RaiseValue("forms::ProgressBar::Value");
  value_ = v;
}

std::string ProgressBar::DescribeState() const {
  const auto& loc = ole::Locale::Invariant();
  return "value=" + ole::FormatNumber(value_, loc) + " of " + ole::FormatNumber(min_, loc) + ".." +
         ole::FormatNumber(max_, loc);
}

void ProgressBar::BuildDispatchTable(ole::DispatchTable<ProgressBar>& t) {
  using ole::Variant;
  using Args = std::span<Variant>;
  AddCommonMembers(t);
  t.Property(
      "Min", [](ProgressBar& c, Args) { return Variant(c.Min()); },
      [](ProgressBar& c, Args, const Variant& v) { c.Min(v.ToDouble()); });
  t.Property(
      "Max", [](ProgressBar& c, Args) { return Variant(c.Max()); },
      [](ProgressBar& c, Args, const Variant& v) { c.Max(v.ToDouble()); });
  t.Property(
      "Value", [](ProgressBar& c, Args) { return Variant(c.Value()); },
      [](ProgressBar& c, Args, const Variant& v) { c.Value(v.ToDouble()); }, ole::kDispIdValue);
}

}  // namespace forms

// A progress bar of a form: a value between Min and Max.
#pragma once

#include "Forms/Core/DispatchControl.h"

namespace forms {

class ProgressBar : public DispatchControl<ProgressBar> {
 public:
  static constexpr std::string_view kTypeName = "ProgressBar";
  ProgressBar(std::string name, std::int16_t index) : DispatchControl(std::move(name), index) {}

  double Min() const { return min_; }
  void Min(double v);  // raises 380 when not below Max
  double Max() const { return max_; }
  void Max(double v);  // raises 380 when not above Min
  double Value() const { return value_; }
  void Value(double v);  // raises 380 outside Min..Max

  static void BuildDispatchTable(ole::DispatchTable<ProgressBar>& t);

 protected:
  bool TakesFocus() const override { return false; }
  std::string DescribeState() const override;

 private:
  double min_ = 0, max_ = 100, value_ = 0;
};

}  // namespace forms

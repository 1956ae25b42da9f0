// A check box: Value 0 clear, 1 ticked, 2 greyed. Every change of Value, by
// code or by a click, raises Click.
#pragma once

#include "Forms/Core/DispatchControl.h"

namespace forms {

enum CheckBoxValue : std::int16_t { vbUnchecked = 0, vbChecked = 1, vbGrayed = 2 };

class CheckBox : public DispatchControl<CheckBox> {
 public:
  static constexpr std::string_view kTypeName = "CheckBox";
  CheckBox(std::string name, std::int16_t index) : DispatchControl(std::move(name), index) {}

  const std::string& Caption() const { return caption_; }
  void Caption(std::string_view caption) { caption_ = std::string(caption); }
  std::int16_t Value() const { return value_; }
  void Value(std::int16_t value);  // raises 380 outside 0..2

  static void BuildDispatchTable(ole::DispatchTable<CheckBox>& t);

 protected:
  void OnUserClick() override;
  void DefaultKeyPress(std::int32_t keyAscii) override;
  std::string DescribeState() const override;

 private:
  std::string caption_;
  std::int16_t value_ = vbUnchecked;
};

}  // namespace forms

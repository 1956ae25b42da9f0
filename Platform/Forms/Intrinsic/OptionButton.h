// An option button. The option buttons in one container (the form or a
// frame) form a group: choosing one clears the others. Setting Value True
// raises Click only when the button was not chosen before; clearing raises
// nothing.
#pragma once

#include "Forms/Core/DispatchControl.h"

namespace forms {

class OptionButton : public DispatchControl<OptionButton> {
 public:
  static constexpr std::string_view kTypeName = "OptionButton";
  OptionButton(std::string name, std::int16_t index) : DispatchControl(std::move(name), index) {}

  const std::string& Caption() const { return caption_; }
  void Caption(std::string_view caption) { caption_ = std::string(caption); }
  bool Value() const { return value_; }
  void Value(bool chosen);

  static void BuildDispatchTable(ole::DispatchTable<OptionButton>& t);

 protected:
  void OnUserClick() override { Value(true); }
  void DefaultKeyPress(std::int32_t keyAscii) override;
  std::string DescribeState() const override;

 private:
  std::string caption_;
  bool value_ = false;
};

}  // namespace forms

// The check box placed over a host window ("Forms.CheckBox.1"). Its Value
// is put as a Boolean and read back as 0 or 1.
#pragma once

#include "Forms/Hosted/HostedControl.h"

namespace forms {

class FormsCheckBox : public HostedControl<FormsCheckBox> {
 public:
  static constexpr std::string_view kTypeName = "CheckBox";
  static constexpr std::string_view kProgId = "Forms.CheckBox.1";
  static constexpr std::string_view kEventsId = "{8BD21D42-EC42-11CE-9E0D-00AA006002F3}";

  FormsCheckBox() : HostedControl(kEventsId) {}

  bool Value() const { return value_; }
  void Value(bool on) { value_ = on; }
  const std::string& Caption() const { return caption_; }
  void Caption(std::string_view caption) { caption_ = std::string(caption); }

  // A person ticks or clears the box; raises the change event.
  void UserToggle();

  std::string DescribeValue() const { return std::string("value=") + (value_ ? "1" : "0"); }
  static void BuildDispatchTable(ole::DispatchTable<FormsCheckBox>& t);

 private:
  bool value_ = false;
  std::string caption_;
};

}  // namespace forms

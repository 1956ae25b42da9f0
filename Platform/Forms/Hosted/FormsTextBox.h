// The text box placed over a host window ("Forms.TextBox.1").
#pragma once

#include "Forms/Hosted/HostedControl.h"

namespace forms {

class FormsTextBox : public HostedControl<FormsTextBox> {
 public:
  static constexpr std::string_view kTypeName = "TextBox";
  static constexpr std::string_view kProgId = "Forms.TextBox.1";
  static constexpr std::string_view kEventsId = "{8BD21D12-EC42-11CE-9E0D-00AA006002F3}";

  FormsTextBox() : HostedControl(kEventsId) {}

  const std::string& Text() const { return text_; }
  void Text(std::string_view text) { text_ = std::string(text); }
  bool MultiLine() const { return multiLine_; }
  void MultiLine(bool on) { multiLine_ = on; }

  // A person replaces the box's text; raises the change event.
  void UserType(std::string_view text);

  std::string DescribeValue() const { return "text=" + Quote(text_); }
  static void BuildDispatchTable(ole::DispatchTable<FormsTextBox>& t);

 private:
  std::string text_;
  bool multiLine_ = false;
};

}  // namespace forms

// A command button. One button of a form may be its default (ENTER presses
// it wherever the focus is, unless the focus is on another button) and one
// its cancel button (ESC presses it). A graphical button shows a picture.
#pragma once

#include "Forms/Common/Picture.h"
#include "Forms/Core/DispatchControl.h"
#include "Forms/Core/FormButton.h"

namespace forms {

class CommandButton : public DispatchControl<CommandButton>, public FormButton {
 public:
  static constexpr std::string_view kTypeName = "CommandButton";
  CommandButton(std::string name, std::int16_t index) : DispatchControl(std::move(name), index) {}

  const std::string& Caption() const { return caption_; }
  void Caption(std::string_view caption) { caption_ = std::string(caption); }
  bool Default() const { return default_; }
  void Default(bool on);  // clears the form's other default button
  bool Cancel() const { return cancel_; }
  void Cancel(bool on);                          // clears the form's other cancel button
  std::int16_t Style() const { return style_; }  // 0 standard, 1 graphical
  void Style(std::int16_t style);
  const forms::Picture& Picture() const { return picture_; }
  void Picture(const forms::Picture& picture) { picture_ = picture; }
  // Setting True presses the button by code (raises Click).
  void Value(bool pressed);

  // For the form: another button became the default or cancel button.
  void ClearDefault() override { default_ = false; }
  void ClearCancel() override { cancel_ = false; }
  Control& ButtonControl() override { return *this; }

  static void BuildDispatchTable(ole::DispatchTable<CommandButton>& t);

 protected:
  bool DefaultKeyDown(std::int16_t keyCode, std::int16_t shift) override;
  std::string DescribeState() const override;

 private:
  std::string caption_;
  bool default_ = false;
  bool cancel_ = false;
  std::int16_t style_ = 0;
  forms::Picture picture_;
};

}  // namespace forms

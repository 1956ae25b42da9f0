// A frame: a captioned box that contains other controls. Disabling or hiding
// it disables or hides what it contains.
#pragma once

#include "Forms/Core/DispatchControl.h"

namespace forms {

class Frame : public DispatchControl<Frame> {
 public:
  static constexpr std::string_view kTypeName = "Frame";
  Frame(std::string name, std::int16_t index) : DispatchControl(std::move(name), index) {}

  const std::string& Caption() const { return caption_; }
  void Caption(std::string_view caption) { caption_ = std::string(caption); }
  std::int16_t BorderStyle() const { return borderStyle_; }  // 0 none, 1 fixed single
  void BorderStyle(std::int16_t style) { borderStyle_ = style; }

  static void BuildDispatchTable(ole::DispatchTable<Frame>& t);

 protected:
  bool TakesFocus() const override { return false; }
  bool IsContainer() const override { return true; }
  std::string DescribeState() const override;

 private:
  std::string caption_;
  std::int16_t borderStyle_ = 1;
};

}  // namespace forms

// A line drawn on the form between two points (twips); it has no font and
// takes no input. Used as etched separators: a grey line over a white one.
#pragma once

#include "Forms/Core/DispatchControl.h"

namespace forms {

class Line : public DispatchControl<Line> {
 public:
  static constexpr std::string_view kTypeName = "Line";
  Line(std::string name, std::int16_t index) : DispatchControl(std::move(name), index) {}

  std::int32_t X1() const { return x1_; }
  std::int32_t Y1() const { return y1_; }
  std::int32_t X2() const { return x2_; }
  std::int32_t Y2() const { return y2_; }
  void X1(std::int32_t v) { x1_ = v; }
  void Y1(std::int32_t v) { y1_ = v; }
  void X2(std::int32_t v) { x2_ = v; }
  void Y2(std::int32_t v) { y2_ = v; }
  void Points(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
  Color BorderColor() const { return borderColor_; }
  void BorderColor(Color c) { borderColor_ = c; }
  std::int16_t BorderWidth() const { return borderWidth_; }
  void BorderWidth(std::int16_t w) { borderWidth_ = w; }

  Font* GetFont() override { return nullptr; }
  static void BuildDispatchTable(ole::DispatchTable<Line>& t);

 protected:
  bool TakesFocus() const override { return false; }
  std::string DescribeState() const override;

 private:
  std::int32_t x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
  Color borderColor_ = kSysWindowText;
  std::int16_t borderWidth_ = 1;
};

}  // namespace forms

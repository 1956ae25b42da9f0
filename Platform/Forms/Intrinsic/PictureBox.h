// A picture box: shows a picture, contains controls, can be clicked (the
// wizard pages use picture boxes as buttons) and takes the focus.
#pragma once

#include "Forms/Common/Picture.h"
#include "Forms/Core/DispatchControl.h"

namespace forms {

class PictureBox : public DispatchControl<PictureBox> {
 public:
  static constexpr std::string_view kTypeName = "PictureBox";
  PictureBox(std::string name, std::int16_t index) : DispatchControl(std::move(name), index) {}

  const forms::Picture& Picture() const { return picture_; }
  void Picture(const forms::Picture& picture) { picture_ = picture; }
  bool AutoRedraw() const { return autoRedraw_; }
  void AutoRedraw(bool on) { autoRedraw_ = on; }
  std::int16_t BorderStyle() const { return borderStyle_; }
  void BorderStyle(std::int16_t style) { borderStyle_ = style; }
  std::int16_t Appearance() const { return appearance_; }
  void Appearance(std::int16_t appearance) { appearance_ = appearance; }
  // Clears what was drawn on it and raises Paint.
  void Refresh() { Paint.Raise(); }

  Event<> Paint;
  static void BuildDispatchTable(ole::DispatchTable<PictureBox>& t);

 protected:
  bool IsContainer() const override { return true; }
  std::string DescribeState() const override { return "picture=" + picture_.Describe(); }

 private:
  forms::Picture picture_;
  bool autoRedraw_ = false;
  std::int16_t borderStyle_ = 1;
  std::int16_t appearance_ = 1;
};

}  // namespace forms

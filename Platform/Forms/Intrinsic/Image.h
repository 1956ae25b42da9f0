// An image control: a picture on the form, without a window, font or focus.
#pragma once

#include "Forms/Common/Picture.h"
#include "Forms/Core/DispatchControl.h"

namespace forms {

// Keeps a picture and a stretch flag as plain state; the setters store the new value and raise no
// event from here.
class Image : public DispatchControl<Image> {
 public:
  static constexpr std::string_view kTypeName = "Image";
  Image(std::string name, std::int16_t index) : DispatchControl(std::move(name), index) {}

  const forms::Picture& Picture() const { return picture_; }
  void Picture(const forms::Picture& picture) { picture_ = picture; }
  bool Stretch() const { return stretch_; }
  void Stretch(bool on) { stretch_ = on; }

  // Null stands for having no font, so code that handles controls through this override must test
  // the result before using it.
  Font* GetFont() override { return nullptr; }
  static void BuildDispatchTable(ole::DispatchTable<Image>& t);

 protected:
  bool TakesFocus() const override { return false; }
  std::string DescribeState() const override { return "picture=" + picture_.Describe(); }

 private:
  forms::Picture picture_;
  bool stretch_ = false;
};

}  // namespace forms

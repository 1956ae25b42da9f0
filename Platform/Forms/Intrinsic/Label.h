// A label: a caption on the form (with "&" access keys), never focused.
#pragma once

#include "Forms/Core/DispatchControl.h"

namespace forms {

// Holds the caption and the settings for how it is shown. The setters store values only: they
// raise no event and do not recompute a size or layout here.
class Label : public DispatchControl<Label> {
 public:
  static constexpr std::string_view kTypeName = "Label";
  Label(std::string name, std::int16_t index) : DispatchControl(std::move(name), index) {}

  const std::string& Caption() const { return caption_; }
  // The text is copied, so the caller's buffer may go away after the call.
  void Caption(std::string_view caption) { caption_ = std::string(caption); }
  std::int16_t Alignment() const { return alignment_; }  // 0 left, 1 right, 2 centre
  void Alignment(std::int16_t alignment);
  bool AutoSize() const { return autoSize_; }
  // Turning this on records the wish alone; the control's size is not touched here.
  void AutoSize(bool on) { autoSize_ = on; }
  bool WordWrap() const { return wordWrap_; }
  void WordWrap(bool on) { wordWrap_ = on; }
  std::int16_t BackStyle() const { return backStyle_; }  // 0 transparent, 1 opaque
  void BackStyle(std::int16_t style) { backStyle_ = style; }
  std::int16_t BorderStyle() const { return borderStyle_; }  // 0 none, 1 fixed single
  void BorderStyle(std::int16_t style) { borderStyle_ = style; }
  std::int16_t Appearance() const { return appearance_; }  // 0 flat, 1 3-D (sunken border)
  void Appearance(std::int16_t appearance) { appearance_ = appearance; }

  static void BuildDispatchTable(ole::DispatchTable<Label>& t);

 protected:
  // Keeps the label out of focus handling, unlike controls that accept keys.
  bool TakesFocus() const override { return false; }
  std::string DescribeState() const override;

 private:
  std::string caption_;
  std::int16_t alignment_ = 0;
  bool autoSize_ = false;
  bool wordWrap_ = false;
  // A new label is opaque, without a border and with the 3-D appearance value, until its creator
  // sets otherwise.
  std::int16_t backStyle_ = 1;
  std::int16_t borderStyle_ = 0;
  std::int16_t appearance_ = 1;
};

}  // namespace forms

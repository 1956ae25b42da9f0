// An image list on a form: pictures of one size, numbered from 1, that
// other controls show and that a form draws into its device context.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Forms/Common/Picture.h"
#include "Forms/Core/DispatchControl.h"
#include "Forms/Windowing/Gdi.h"

namespace forms {

enum ImageListDrawStyle : std::int16_t {
  imlNormal = 0,
  imlTransparent = 1,
  imlSelected = 2,
  imlFocus = 3
};

class ImageList : public DispatchControl<ImageList> {
 public:
  static constexpr std::string_view kTypeName = "ImageList";
  ImageList(std::string name, std::int16_t index) : DispatchControl(std::move(name), index) {}

  std::int32_t ImageWidth() const { return imageWidth_; }
  void ImageWidth(std::int32_t pixels);
  std::int32_t ImageHeight() const { return imageHeight_; }
  void ImageHeight(std::int32_t pixels);

  // ListImages: Add answers the new image's index (from 1). A picture of
  // another size than the list's (once it has one) raises 380.
  std::int32_t Add(const forms::Picture& picture, std::string_view key = {});
  void Remove(std::int32_t index);
  void Clear() { images_.clear(); }
  std::int32_t Count() const { return static_cast<std::int32_t>(images_.size()); }
  const forms::Picture& Picture(std::int32_t index) const;
  std::int32_t IndexOf(std::string_view key) const;  // 0 when absent

  // Draws image `index` into a device context at (x, y) pixels.
  void Draw(std::int32_t index, Hgdi dc, std::int32_t x, std::int32_t y,
            std::int16_t style = imlNormal);

  Font* GetFont() override { return nullptr; }
  static void BuildDispatchTable(ole::DispatchTable<ImageList>& t);

 protected:
  bool TakesFocus() const override { return false; }
  std::string DescribeState() const override;

 private:
  struct Entry {
    forms::Picture picture;
    std::string key;
  };
  std::vector<Entry> images_;
  std::int32_t imageWidth_ = 0;
  std::int32_t imageHeight_ = 0;
};

}  // namespace forms

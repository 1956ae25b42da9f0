/*
 * Keeps a list of equally sized pictures with optional text keys and draws them by position. The
 * first picture added to a list without a size sets that size, and later ones must match it. Add
 * looks a key up through IndexOf before storing it. Draw fetches its image through Picture, so a
 * bad index raises there before anything is recorded.
 */
#include "Forms/Controls/ImageList.h"

#include "Forms/Common/ToolkitErrors.h"
#include "Forms/Core/Desktop.h"

namespace forms {

namespace {
[[noreturn]] void RaiseValue(const char* source) {
  ole::Raise(err::kInvalidPropertyValue, source, "Invalid property value");
}
}  // namespace

// Only an empty list accepts a new size, so the images held cannot disagree with it. With both
// sizes zero, the next Add takes them from its picture.
void ImageList::ImageWidth(std::int32_t pixels) {
  if (pixels < 0 || !images_.empty()) RaiseValue("forms::ImageList::ImageWidth");
  imageWidth_ = pixels;
}

void ImageList::ImageHeight(std::int32_t pixels) {
  if (pixels < 0 || !images_.empty()) RaiseValue("forms::ImageList::ImageHeight");
  imageHeight_ = pixels;
}

std::int32_t ImageList::Add(const forms::Picture& picture, std::string_view key) {
  if (picture.IsEmpty()) RaiseValue("forms::ImageList::Add");
  if (!key.empty() && IndexOf(key) != 0)
    ole::Raise(err::kKeyNotUnique, "forms::ImageList::Add", "Key is not unique in collection");
  if (imageWidth_ == 0 && imageHeight_ == 0) {
    imageWidth_ = picture.width;
    imageHeight_ = picture.height;
  } else if (picture.width != imageWidth_ || picture.height != imageHeight_) {
    RaiseValue("forms::ImageList::Add");
  }
  images_.push_back(Entry{picture, std::string(key)});
  return Count();
}

void ImageList::Remove(std::int32_t index) {
  if (index < 1 || index > Count())
    ole::Raise(err::kSubscript, "forms::ImageList::Remove", "Index out of bounds");
  // Later images move down one, so an index kept by a caller may now name another image: after
  // removing 2, the old 3 is 2. The list keeps its size even when this empties it.
  images_.erase(images_.begin() + (index - 1));
}

const forms::Picture& ImageList::Picture(std::int32_t index) const {
  if (index < 1 || index > Count())
    ole::Raise(err::kSubscript, "forms::ImageList::Picture", "Index out of bounds");
  return images_[static_cast<std::size_t>(index - 1)].picture;
}

std::int32_t ImageList::IndexOf(std::string_view key) const {
  // An empty key matches nothing, so several images can go without one.
  for (std::size_t i = 0; i < images_.size(); ++i)
    if (!key.empty() && images_[i].key == key) return static_cast<std::int32_t>(i + 1);
  return 0;
}

void ImageList::Draw(std::int32_t index, Hgdi dc, std::int32_t x, std::int32_t y,
                     std::int16_t style) {
  const forms::Picture& picture = Picture(index);
  Desktop::Instance().Graphics().Record(
      dc, "Image bitmap" + std::to_string(picture.resourceId) + " at " + std::to_string(x) + "," +
              std::to_string(y) + (style == imlTransparent ? " transparent" : ""));
}

std::string ImageList::DescribeState() const {
  std::string state = std::to_string(Count()) + " images";
  for (const Entry& e : images_) state += " " + e.picture.Describe();
  return state;
}

void ImageList::BuildDispatchTable(ole::DispatchTable<ImageList>& t) {
  using ole::Variant;
  using Args = std::span<Variant>;
  t.Property("Name", [](ImageList& c, Args) { return Variant(c.Name()); });
  t.Property("Count", [](ImageList& c, Args) { return Variant(c.Count()); });
}

}  // namespace forms

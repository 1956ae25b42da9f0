// CThumbnailPicture: a document's stored thumbnail as a picture: the
// enhanced metafile of clipboard format 14, or a 16-bit metafile picture
// (mapping mode, extents and old-style metafile bits) that is converted into
// an enhanced one for painting. Also fits a picture into a rectangle with
// its proportions kept and draws the position mark over it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "Forms/Windowing/Gdi.h"

namespace panely {

class CThumbnailPicture {
 public:
  CThumbnailPicture() = default;
  ~CThumbnailPicture();
  CThumbnailPicture(const CThumbnailPicture&) = delete;
  CThumbnailPicture& operator=(const CThumbnailPicture&) = delete;

  // The clipboard data of a thumbnail: format tag (4 bytes), clipboard
  // format (4), payload. False when it holds no picture (too short for its
  // format, or bits the drawing layer refuses).
  bool LoadFromClipData(std::span<const std::uint8_t> clip);
  // A new enhanced metafile owned by the caller; 0 without a picture.
  forms::Hgdi GetEnhMetaFileCopy();

  // The part of `area` the picture fills with its proportions kept, centred.
  static forms::Rect FitRect(forms::Hgdi picture, const forms::Rect& area);
  // A dotted blue cross through the fitted picture at the mark, given as
  // fractions of the page's width and height (the page's y axis points up).
  static void DrawMark(forms::Hgdi dc, const forms::Rect& fitted, double markX, double markY);

 private:
  forms::Hgdi enhanced_ = 0;
  forms::Hgdi metafile_ = 0;  // the old-style metafile made of bits_
  std::string bits_;
  forms::MetafilePict pict_;
};

}  // namespace panely

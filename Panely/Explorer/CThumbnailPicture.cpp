/*
 * Turns the bytes of a stored thumbnail into a metafile handle, hands out copies of it for
 * painting, and works out where a picture and its mark lie in a target rectangle. Loading fills
 * either the enhanced handle or the old-style one with its bits; a request for a copy converts the
 * latter and keeps the result. The fitting and marking functions use no object state.
 */
#include "Panely/Explorer/CThumbnailPicture.h"

#include <string_view>

#include "Forms/Core/Desktop.h"

namespace panely {
namespace {

constexpr std::uint32_t kEnhancedFormat = 14;
constexpr std::size_t kClipHeader = 8;     // format tag and clipboard format
constexpr std::size_t kPictHeader = 8;     // mapping mode, extents, handle field
constexpr forms::Color kMarkColour = 0x00FF0000;  // pure blue

forms::Gdi& Graphics() { return forms::Desktop::Instance().Graphics(); }

std::uint32_t Le32(const std::uint8_t* p) {
  // Each byte is widened before its shift, so a high top byte cannot run into the sign bit of an
  // int; 0E 00 00 00 reads as 14.
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}
std::uint16_t Le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
std::string_view Bytes(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

CThumbnailPicture::~CThumbnailPicture() {
  // Once the desktop is gone, there is no drawing layer left to free the handles with.
  if (forms::Desktop* desktop = forms::Desktop::Live()) {
    if (enhanced_) desktop->Graphics().DeleteEnhMetaFile(enhanced_);
    if (metafile_) desktop->Graphics().DeleteMetaFile(metafile_);
  }
}

bool CThumbnailPicture::LoadFromClipData(std::span<const std::uint8_t> clip) {
  if (clip.size() < kClipHeader) return false;
  const std::uint32_t format = Le32(clip.data() + 4);
  const auto payload = clip.subspan(kClipHeader);
  if (format == kEnhancedFormat) {
    enhanced_ = Graphics().SetEnhMetaFileBits(Bytes(payload));
    return enhanced_ != 0;
  }
  // Any format but 14 is taken as a metafile picture, so such data needs at least 8 + 8 = 16
  // bytes.
  if (payload.size() < kPictHeader) return false;
  pict_.mm = Le16(payload.data());
  pict_.xExt = Le16(payload.data() + 2);
  pict_.yExt = Le16(payload.data() + 4);
  bits_ = std::string(Bytes(payload.subspan(kPictHeader)));
  metafile_ = Graphics().SetMetaFileBitsEx(bits_);
  return metafile_ != 0;
}

forms::Hgdi CThumbnailPicture::GetEnhMetaFileCopy() {
  forms::Gdi& gdi = Graphics();
  // The conversion works from the saved bits, with the screen as reference device, and is tried
  // again on the next call if it fails.
  if (!enhanced_ && metafile_) {
    const forms::Hgdi screen = gdi.GetDC(0);
    enhanced_ = gdi.SetWinMetaFileBits(bits_, screen, &pict_);
    gdi.ReleaseDC(0, screen);
  }
  return enhanced_ ? gdi.CopyEnhMetaFile(enhanced_) : 0;
}

forms::Rect CThumbnailPicture::FitRect(forms::Hgdi picture, const forms::Rect& area) {
  forms::EnhMetaHeader header;
  const std::int32_t width = area.right - area.left;
  const std::int32_t height = area.bottom - area.top;
  if (!Graphics().GetEnhMetaFileHeader(picture, header) || width <= 0 || height <= 0)
    return area;
  const double frameWidth = header.frame.right - header.frame.left;
  const double frameHeight = header.frame.bottom - header.frame.top;
  if (frameWidth <= 0 || frameHeight <= 0) return area;
  const double target = static_cast<double>(width) / height;
  const double ratio = frameWidth / frameHeight;
  forms::Rect fitted = area;
  // The picture is at least as wide in proportion as the area: a 2000 x 1000 frame in a 300 x 300
  // area has ratio 2, so it gets height 150 with 75 free above and below.
  if (ratio >= target) {
    const auto fittedHeight = static_cast<std::int32_t>(width / ratio);
    fitted.top += (height - fittedHeight) / 2;
    fitted.bottom = fitted.top + fittedHeight;
  } else {
    const auto fittedWidth = static_cast<std::int32_t>(ratio * height);
    fitted.left += (width - fittedWidth) / 2;
    fitted.right = fitted.left + fittedWidth;
  }
  return fitted;
}

void CThumbnailPicture::DrawMark(forms::Hgdi dc, const forms::Rect& fitted, double markX,
                                 double markY) {
  forms::Gdi& gdi = Graphics();
  const auto x = fitted.left + static_cast<std::int32_t>((fitted.right - fitted.left) * markX);
  // Measured up from the bottom: a rectangle from 75 to 225 with markY 0.25 gives 225 - 37 = 188.
  const auto y = fitted.bottom - static_cast<std::int32_t>((fitted.bottom - fitted.top) * markY);
  const forms::Hgdi pen = gdi.CreatePen(forms::PS_DOT, 1, kMarkColour);
  const forms::Hgdi previous = gdi.SelectObject(dc, pen);
  gdi.MoveToEx(dc, x, fitted.top);
  gdi.LineTo(dc, x, fitted.bottom);
  gdi.MoveToEx(dc, fitted.left, y);
  gdi.LineTo(dc, fitted.right, y);
  // The pen has to leave the device context before it can be deleted.
  gdi.SelectObject(dc, previous);
  gdi.DeleteObject(pen);
}

}  // namespace panely

/*
 * Stands in for a drawing interface by writing text: a drawing call appends a line to a log kept
 * per window, and no pixels are produced. Fonts, pens, bitmaps, metafiles, image lists and device
 * contexts live in one map, and lookups check the kind as well as the handle, so a wrong or
 * deleted handle makes a call answer its failure value. A device context comes first, from GetDC
 * or BeginPaint, since it carries the window to log for and the selected objects. The log outlives
 * the context and stays until ClearDrawing.
 */
#include "Forms/Windowing/Gdi.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

#include "Forms/Common/Screen.h"
#include "Forms/Windowing/WindowManager.h"

namespace forms {

namespace {
std::string RectText(const Rect& r) { return ToString(r); }

std::string Hex(Color c) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text = "&H";
  // Takes four bits at a time from the top, so there are always eight digits: 0xFF becomes
  // &H000000FF.
  for (int shift = 28; shift >= 0; shift -= 4)
    text += digits[(static_cast<std::uint32_t>(c) >> shift) & 0xF];
  return text;
}

// An attribute of the <svg> element, or nothing.
std::optional<std::string> SvgAttribute(std::string_view svg, std::string_view name) {
  const std::size_t start = svg.find("<svg");
  if (start == std::string_view::npos) return std::nullopt;
  const std::size_t end = svg.find('>', start);
  // The search stays within the opening tag, so attributes of inner elements are not found.
  // Without a closing '>' the rest of the text counts as the tag.
  const std::string_view tag =
      svg.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
  for (std::size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
    // The name must follow white space, or "width" would match inside stroke-width. The search
    // then goes on from the next character.
    if (at == 0 || (tag[at - 1] != ' ' && tag[at - 1] != '\n' && tag[at - 1] != '\t')) continue;
    std::size_t eq = at + name.size();
    while (eq < tag.size() && tag[eq] == ' ') ++eq;
    if (eq >= tag.size() || tag[eq] != '=') continue;
    std::size_t quote = eq + 1;
    while (quote < tag.size() && tag[quote] == ' ') ++quote;
    // Either quote character may open the value, and the same one has to close it.
    if (quote >= tag.size() || (tag[quote] != '"' && tag[quote] != '\'')) continue;
    const std::size_t close = tag.find(tag[quote], quote + 1);
    if (close == std::string_view::npos) return std::nullopt;
    return std::string(tag.substr(quote + 1, close - quote - 1));
  }
  return std::nullopt;
}

// A length of an SVG document in 0.01 mm.
std::optional<std::int32_t> HundredthsOfMm(const std::string& length) {
  char* end = nullptr;
  const double value = std::strtod(length.c_str(), &end);
  // strtod leaves `end` at the start when there is no number. Zero and negative lengths are
  // refused too, so a frame built from lengths has positive sizes before rounding.
  if (end == length.c_str() || value <= 0) return std::nullopt;
  const std::string unit(end);
  // One inch is 2540 hundredths of a millimetre and 96 pixels, or 72 points. So "96", "96px",
  // "1in" and "72pt" all give 2540, and "10mm" gives 1000.
  double factor = 2540.0 / 96.0;  // pixels
  if (unit == "in")
    factor = 2540.0;
  else if (unit == "mm")
    factor = 100.0;
  else if (unit == "cm")
    factor = 1000.0;
  else if (unit == "pt")
    factor = 2540.0 / 72.0;
  else if (!unit.empty() && unit != "px")
    return std::nullopt;
  return static_cast<std::int32_t>(std::lround(value * factor));
}

// Prefers width and height, but only if both can be read; a percentage, for example, fails and
// leaves the decision to viewBox.
std::optional<Rect> SvgFrame(std::string_view svg) {
  const auto width = SvgAttribute(svg, "width");
  const auto height = SvgAttribute(svg, "height");
  if (width && height) {
    const auto w = HundredthsOfMm(*width), h = HundredthsOfMm(*height);
    if (w && h) return Rect{0, 0, *w, *h};
  }
  if (const auto box = SvgAttribute(svg, "viewBox")) {
    double x, y, w, h;
    // The origin is read but dropped, since a frame starts at 0,0. A box of "0 0 192 96" in pixels
    // gives 5080 by 2540.
    if (std::sscanf(box->c_str(), "%lf %lf %lf %lf", &x, &y, &w, &h) == 4 && w > 0 && h > 0)
      return Rect{0, 0, static_cast<std::int32_t>(std::lround(w * 2540.0 / 96.0)),
                  static_cast<std::int32_t>(std::lround(h * 2540.0 / 96.0))};
  }
  return std::nullopt;
}
}  // namespace

// Scales a by b / c, rounding halves away from zero: 5 * 1 / 2 gives 3. The product is formed in
// double, where two 32-bit factors cannot overflow. A zero divisor answers -1.
std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c) {
  if (c == 0) return -1;
  return static_cast<std::int32_t>(std::llround(static_cast<double>(a) * b / c));
}

Gdi::Gdi(const Screen& screen, WindowManager& windows) : screen_(screen), windows_(windows) {}

// Handles grow by 4 and are not given out again after a deletion, so a stale handle finds nothing.
// An object without a name is called by its number, which keeps it recognisable in the log.
Hgdi Gdi::Make(Object object) {
  const Hgdi handle = next_;
  next_ += 4;
  if (object.name.empty()) object.name = "#" + std::to_string(handle);
  objects_.emplace(handle, std::move(object));
  return handle;
}

// A handle of another kind counts as unknown, so passing a pen where a brush is needed fails like
// a deleted handle.
Gdi::Object* Gdi::Get(Hgdi handle, Kind kind) {
  auto it = objects_.find(handle);
  return it != objects_.end() && it->second.kind == kind ? &it->second : nullptr;
}

const Gdi::Object* Gdi::Get(Hgdi handle, Kind kind) const {
  return const_cast<Gdi*>(this)->Get(handle, kind);
}

// An object deleted while still selected in a device context is therefore logged as "none".
std::string Gdi::NameOf(Hgdi handle) const {
  auto it = objects_.find(handle);
  return it == objects_.end() ? "none" : it->second.name;
}

// Files the line under the window the context was made for; a context made for window 0 logs under
// 0. Without a valid context the line is dropped.
void Gdi::Record(Hgdi dc, std::string line) {
  if (const Object* d = Get(dc, Kind::DC)) drawings_[d->window].push_back(std::move(line));
}

const std::vector<std::string>& Gdi::Drawing(Hwnd hwnd) const {
  // Lets the function return a reference even for a window that has no log. The reference to a
  // real log ends with ClearDrawing.
  static const std::vector<std::string> none;
  auto it = drawings_.find(hwnd);
  return it == drawings_.end() ? none : it->second;
}

void Gdi::ClearDrawing(Hwnd hwnd) { drawings_.erase(hwnd); }

// ---- device contexts -------------------------------------------------------

Hgdi Gdi::GetDC(Hwnd hwnd) {
  // Window 0 is accepted and gives a context that belongs to no window; another handle must name
  // an existing window.
  if (hwnd != 0 && !windows_.IsWindow(hwnd)) return 0;
  Object dc(Kind::DC);
  dc.window = hwnd;
  dc.name = "dc";
  return Make(std::move(dc));
}

// The window is not compared with the one the context was made for. Each GetDC makes a new object,
// so each needs its own release.
int Gdi::ReleaseDC(Hwnd, Hgdi dc) {
  if (!Get(dc, Kind::DC)) return 0;
  objects_.erase(dc);
  return 1;
}

Hgdi Gdi::BeginPaint(Hwnd hwnd, Rect* paint) {
  const Hgdi dc = GetDC(hwnd);
  // The paint area is the whole client rectangle, not just a changed part, and the caller's
  // rectangle is left alone when no context was made.
  if (dc && paint) windows_.GetClientRect(hwnd, *paint);
  return dc;
}

void Gdi::EndPaint(Hwnd hwnd, Hgdi dc) { ReleaseDC(hwnd, dc); }

std::int32_t Gdi::GetDeviceCaps(Hgdi dc, int index) const {
  if (!Get(dc, Kind::DC)) return 0;
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
      return screen_.Dpi();
    case HORZRES:
      return screen_.WidthPixels();
    case VERTRES:
      return screen_.HeightPixels();
    default:
      return 0;
  }
}

// ---- objects ---------------------------------------------------------------

Hgdi Gdi::CreateFont(std::int32_t height, std::int32_t weight, std::string_view face,
                     std::int16_t charset) {
  Object font(Kind::Font);
  font.height = height;
  font.weight = weight;
  font.face = std::string(face);
  // The name holds what tells fonts apart in the log, such as font(MS Sans Serif,-11,400); the
  // character set is added only when it is not 0.
  font.name = "font(" + font.face + "," + std::to_string(height) + "," + std::to_string(weight) +
              (charset ? "," + std::to_string(charset) : "") + ")";
  return Make(std::move(font));
}

// Made on first request and then remembered, so the same index gives the same handle each time.
// The stock flag makes DeleteObject leave it in place.
Hgdi Gdi::GetStockObject(int index) {
  if (auto it = stock_.find(index); it != stock_.end()) return it->second;
  Object o(index == BLACK_PEN ? Kind::Pen : index == DEFAULT_GUI_FONT ? Kind::Font : Kind::Brush);
  o.stock = true;
  o.name = "stock" + std::to_string(index);
  if (o.kind == Kind::Font) {
    o.height = -11;
    o.weight = FW_NORMAL;
    o.face = "MS Sans Serif";
  }
  const Hgdi handle = Make(std::move(o));
  stock_[index] = handle;
  return handle;
}

Hgdi Gdi::GetSysColorBrush(int index) {
  // System color brushes share the stock_ map; the offset keeps color 0 from colliding with stock
  // object 0.
  const int key = 0x1000 + index;
  if (auto it = stock_.find(key); it != stock_.end()) return it->second;
  Object o(Kind::Brush);
  o.stock = true;
  o.name = "syscolor" + std::to_string(index);
  const Hgdi handle = Make(std::move(o));
  stock_[key] = handle;
  return handle;
}

Hgdi Gdi::CreateSolidBrush(Color color) {
  Object o(Kind::Brush);
  o.name = "brush(" + Hex(color) + ")";
  return Make(std::move(o));
}

Hgdi Gdi::CreatePen(int style, int width, Color color) {
  Object o(Kind::Pen);
  o.name = "pen(" +
           std::string(style == PS_DOT     ? "dot"
                       : style == PS_SOLID ? "solid"
                                           : std::to_string(style)) +
           "," + std::to_string(width) + "," + Hex(color) + ")";
  return Make(std::move(o));
}

Hgdi Gdi::CreateBitmap(const Picture& picture) {
  if (picture.IsEmpty()) return 0;
  Object o(Kind::Bitmap);
  o.picture = picture;
  o.name = "bitmap" + std::to_string(picture.resourceId);
  return Make(std::move(o));
}

bool Gdi::GetBitmapSize(Hgdi bitmap, std::int32_t& width, std::int32_t& height) const {
  const Object* b = Get(bitmap, Kind::Bitmap);
  if (!b) return false;
  width = b->picture.width;
  height = b->picture.height;
  return true;
}

// The object's kind decides which slot of the context it fills. Kinds that cannot be selected,
// such as metafiles and image lists, answer 0 and change nothing.
Hgdi Gdi::SelectObject(Hgdi dc, Hgdi object) {
  Object* d = Get(dc, Kind::DC);
  auto it = objects_.find(object);
  if (!d || it == objects_.end()) return 0;
  Hgdi* slot = nullptr;
  switch (it->second.kind) {
    case Kind::Font:
      slot = &d->font;
      break;
    case Kind::Pen:
      slot = &d->pen;
      break;
    case Kind::Brush:
      slot = &d->brush;
      break;
    case Kind::Bitmap:
      slot = &d->bitmap;
      break;
    default:
      return 0;
  }
  // The caller hands this value back to restore the context, so it must be read before the slot is
  // overwritten.
  const Hgdi old = *slot;
  *slot = object;
  // A DC that never had one selected answers the stock object it started with.
  if (old != 0) return old;
  return it->second.kind == Kind::Font  ? GetStockObject(DEFAULT_GUI_FONT)
         : it->second.kind == Kind::Pen ? GetStockObject(BLACK_PEN)
                                        : GetStockObject(WHITE_BRUSH);
}

bool Gdi::DeleteObject(Hgdi object) {
  auto it = objects_.find(object);
  // Device contexts have to go through ReleaseDC.
  if (it == objects_.end() || it->second.kind == Kind::DC) return false;
  if (it->second.stock) return true;  // stock objects stay
  objects_.erase(it);
  return true;
}

// ---- drawing ---------------------------------------------------------------

bool Gdi::GetTextExtentPoint32(Hgdi dc, std::string_view text, Point& size) const {
  const Object* d = Get(dc, Kind::DC);
  if (!d) return false;
  const Object* font = Get(d->font, Kind::Font);
  // The sign of a font height is ignored; with no font selected, or a height of 0, 11 is used,
  // matching the stock font's -11.
  const std::int32_t height = font && font->height != 0 ? std::abs(font->height) : 11;
  // Every character is taken as half the height wide, rounded up and at least 1. At height 11 that
  // is 6, so "abc" measures 18 by 11.
  const std::int32_t charWidth = std::max(1, (height + 1) / 2);
  std::size_t chars = 0;
  // Counts characters, not bytes, by skipping UTF-8 continuation bytes.
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++chars;
  size = Point{static_cast<std::int32_t>(chars) * charWidth, height};
  return true;
}

int Gdi::FillRect(Hgdi dc, const Rect& rect, Hgdi brush) {
  if (!Get(dc, Kind::DC) || !Get(brush, Kind::Brush)) return 0;
  Record(dc, "FillRect " + RectText(rect) + " " + NameOf(brush));
  return 1;
}

bool Gdi::MoveToEx(Hgdi dc, std::int32_t x, std::int32_t y) {
  Object* d = Get(dc, Kind::DC);
  if (!d) return false;
  d->position = Point{x, y};
  return true;
}

bool Gdi::LineTo(Hgdi dc, std::int32_t x, std::int32_t y) {
  Object* d = Get(dc, Kind::DC);
  if (!d) return false;
  // The old position is kept for the log line before the end point replaces it, so a run of LineTo
  // calls draws a connected path after one MoveToEx.
  const Point from = d->position;
  d->position = Point{x, y};
  Record(dc, "Line " + std::to_string(from.x) + "," + std::to_string(from.y) + " " +
                 std::to_string(x) + "," + std::to_string(y) + " " +
                 NameOf(d->pen != 0 ? d->pen : GetStockObject(BLACK_PEN)));
  return true;
}

int Gdi::IntersectClipRect(Hgdi dc, std::int32_t left, std::int32_t top, std::int32_t right,
                           std::int32_t bottom) {
  if (!Get(dc, Kind::DC)) return 0;
  // Only logged: later drawing lines are written in full and are not cut to this rectangle.
  Record(dc, "Clip " + RectText(Rect{left, top, right, bottom}));
  return 2;  // a simple region
}

int Gdi::SetBkMode(Hgdi dc, int mode) {
  Object* d = Get(dc, Kind::DC);
  if (!d) return 0;
  return std::exchange(d->bkMode, mode);
}

Color Gdi::SetTextColor(Hgdi dc, Color color) {
  Object* d = Get(dc, Kind::DC);
  // On failure the answer is all bits set, because 0 would be a real color, black.
  if (!d) return ToColor(0xFFFFFFFFu);
  return std::exchange(d->textColor, color);
}

bool Gdi::TextOut(Hgdi dc, std::int32_t x, std::int32_t y, std::string_view text) {
  Object* d = Get(dc, Kind::DC);
  if (!d) return false;
  // A context with no font of its own logs the stock font it stands for. The text goes in as it
  // is, without escaping quotes or line breaks.
  Record(dc, "Text " + std::to_string(x) + "," + std::to_string(y) + " \"" + std::string(text) +
                 "\" " + NameOf(d->font != 0 ? d->font : GetStockObject(DEFAULT_GUI_FONT)) +
                 (d->bkMode == TRANSPARENT ? " transparent" : ""));
  return true;
}

bool Gdi::DrawFrameControl(Hgdi dc, const Rect& rect, std::uint32_t type, std::uint32_t state) {
  if (!Get(dc, Kind::DC) || type != DFC_BUTTON) return false;
  std::string look = "normal";
  if (state & DFCS_PUSHED) look = "pushed";
  // Tested last so that it wins: a button both pushed and inactive is logged as inactive.
  if (state & DFCS_INACTIVE) look = "inactive";
  Record(dc, "ButtonFrame " + RectText(rect) + " " + look);
  return true;
}

bool Gdi::DrawBitmap(Hgdi dc, Hgdi bitmap, std::int32_t x, std::int32_t y, std::int32_t width,
                     std::int32_t height) {
  if (!Get(dc, Kind::DC) || !Get(bitmap, Kind::Bitmap)) return false;
  Record(dc, "Bitmap " + NameOf(bitmap) + " " + RectText(Rect{x, y, x + width, y + height}));
  return true;
}

// ---- metafiles -------------------------------------------------------------

Hgdi Gdi::SetEnhMetaFileBits(std::string_view bytes) {
  // Expects an SVG document and works out its frame now, in 0.01 mm, so that the header can answer
  // later without parsing. Bytes without a readable size make no metafile.
  const auto frame = SvgFrame(bytes);
  if (!frame) return 0;
  Object o(Kind::EnhMetafile);
  o.bytes = std::string(bytes);
  o.frame = *frame;
  o.name = "emf";
  return Make(std::move(o));
}

Hgdi Gdi::SetMetaFileBitsEx(std::string_view bytes) {
  if (bytes.empty()) return 0;
  Object o(Kind::Metafile);
  o.bytes = std::string(bytes);
  o.name = "wmf";
  return Make(std::move(o));
}

Hgdi Gdi::SetWinMetaFileBits(std::string_view bytes, Hgdi, const MetafilePict* pict) {
  if (bytes.empty()) return 0;
  Object o(Kind::EnhMetafile);
  o.bytes = std::string(bytes);
  o.name = "emf";
  // Positive extents in one of these mapping modes become the frame unchanged. Otherwise pixels
  // are converted through inches: a screen 1920 pixels wide at 96 dpi would give 1920 * 2540 / 96
  // = 50800.
  if (pict && pict->xExt > 0 && pict->yExt > 0 &&
      (pict->mm == MM_HIMETRIC || pict->mm == MM_ANISOTROPIC || pict->mm == MM_ISOTROPIC)) {
    o.frame = Rect{0, 0, pict->xExt, pict->yExt};
  } else {
    // Without a usable extent the picture takes the reference screen's size.
    o.frame = Rect{0, 0, MulDiv(screen_.WidthPixels(), 2540, screen_.Dpi()),
                   MulDiv(screen_.HeightPixels(), 2540, screen_.Dpi())};
  }
  return Make(std::move(o));
}

bool Gdi::GetEnhMetaFileHeader(Hgdi metafile, EnhMetaHeader& header) const {
  const Object* m = Get(metafile, Kind::EnhMetafile);
  if (!m) return false;
  header.frame = m->frame;
  header.bytes = static_cast<std::uint32_t>(m->bytes.size());
  return true;
}

// The copy has its own bytes and its own handle, so deleting either metafile leaves the other
// usable.
Hgdi Gdi::CopyEnhMetaFile(Hgdi metafile) {
  const Object* m = Get(metafile, Kind::EnhMetafile);
  if (!m) return 0;
  Object copy = *m;
  return Make(std::move(copy));
}

bool Gdi::PlayEnhMetaFile(Hgdi dc, Hgdi metafile, const Rect& rect) {
  if (!Get(dc, Kind::DC) || !Get(metafile, Kind::EnhMetafile)) return false;
  // Logs where the metafile was played, not its content, which EnhMetaFileBits gives back.
  Record(dc, "PlayMetafile " + RectText(rect));
  return true;
}

bool Gdi::DeleteEnhMetaFile(Hgdi metafile) {
  // The kind check keeps this from deleting a plain metafile; DeleteMetaFile is the counterpart
  // for those.
  if (!Get(metafile, Kind::EnhMetafile)) return false;
  objects_.erase(metafile);
  return true;
}

bool Gdi::DeleteMetaFile(Hgdi metafile) {
  if (!Get(metafile, Kind::Metafile)) return false;
  objects_.erase(metafile);
  return true;
}

std::string Gdi::EnhMetaFileBits(Hgdi metafile) const {
  const Object* m = Get(metafile, Kind::EnhMetafile);
  return m ? m->bytes : std::string();
}

// ---- image lists -----------------------------------------------------------

Hgdi Gdi::ImageList_Create(std::int32_t cx, std::int32_t cy, std::uint32_t, int, int) {
  if (cx <= 0 || cy <= 0) return 0;
  Object o(Kind::ImageList);
  o.cx = cx;
  o.cy = cy;
  o.name = "imagelist";
  return Make(std::move(o));
}

int Gdi::ImageList_Add(Hgdi list, Hgdi bitmap, Hgdi) {
  Object* l = Get(list, Kind::ImageList);
  const Object* b = Get(bitmap, Kind::Bitmap);
  if (!l || !b) return -1;
  // Keeps the picture's resource number rather than the bitmap handle, so the bitmap can be
  // deleted once it has been added. The first image gets index 0, and -1 means failure.
  l->images.push_back(b->picture.resourceId);
  return static_cast<int>(l->images.size()) - 1;
}

int Gdi::ImageList_GetImageCount(Hgdi list) const {
  const Object* l = Get(list, Kind::ImageList);
  return l ? static_cast<int>(l->images.size()) : 0;
}

bool Gdi::ImageList_RemoveAll(Hgdi list) {
  Object* l = Get(list, Kind::ImageList);
  if (!l) return false;
  // The list and its handle remain, and the next image added gets index 0 again.
  l->images.clear();
  return true;
}

bool Gdi::ImageList_Destroy(Hgdi list) {
  if (!Get(list, Kind::ImageList)) return false;
  objects_.erase(list);
  return true;
}

bool Gdi::ImageList_Draw(Hgdi list, int index, Hgdi dc, std::int32_t x, std::int32_t y,
                         std::uint32_t style) {
  const Object* l = Get(list, Kind::ImageList);
  if (!l || !Get(dc, Kind::DC) || index < 0 || index >= static_cast<int>(l->images.size()))
    return false;
  // Rebuilds the name CreateBitmap gives by default for that resource number, so an image reads
  // the same in the log whether drawn from a list or directly.
  Record(dc, "Image bitmap" + std::to_string(l->images[static_cast<std::size_t>(index)]) + " at " +
                 std::to_string(x) + "," + std::to_string(y) +
                 ((style & ILD_TRANSPARENT) ? " transparent" : ""));
  return true;
}

std::vector<std::int32_t> Gdi::ImageListContents(Hgdi list) const {
  const Object* l = Get(list, Kind::ImageList);
  return l ? l->images : std::vector<std::int32_t>{};
}

}  // namespace forms

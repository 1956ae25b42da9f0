// Drawing without a screen. Device contexts, fonts, pens, brushes, bitmaps,
// image lists and metafiles are objects with handles, as the drawing
// interface gives them; what is drawn into a window's device context is
// recorded as text lines ("FillRect 0,0,100,40 brush=stock1"), so a test
// compares what was drawn rather than pixels. Enhanced metafiles are SVG
// documents (the platform's picture format): their frame comes from the
// document's width and height.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Forms/Common/Picture.h"
#include "Forms/Common/SystemColors.h"
#include "Forms/Common/WindowDefs.h"

namespace forms {

using Hgdi = std::intptr_t;

// GetDeviceCaps indexes.
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int BLACK_PEN = 7;
constexpr int DEFAULT_GUI_FONT = 17;
// Pen styles and background modes.
constexpr int PS_SOLID = 0;
constexpr int PS_DOT = 2;
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
// Frame controls.
constexpr std::uint32_t DFC_BUTTON = 4;
constexpr std::uint32_t DFCS_BUTTONPUSH = 0x10;
constexpr std::uint32_t DFCS_INACTIVE = 0x100;
constexpr std::uint32_t DFCS_PUSHED = 0x200;
// Font weights and mapping modes of metafile pictures.
constexpr std::int32_t FW_THIN = 100;
constexpr std::int32_t FW_NORMAL = 400;
constexpr std::int32_t FW_BOLD = 700;
constexpr std::int32_t MM_HIMETRIC = 3;
constexpr std::int32_t MM_ISOTROPIC = 7;
constexpr std::int32_t MM_ANISOTROPIC = 8;
// Image lists.
constexpr std::uint32_t ILC_COLOR8 = 0x8;
constexpr std::uint32_t ILD_NORMAL = 0;
constexpr std::uint32_t ILD_TRANSPARENT = 1;

// The metafile-picture block of an old-style metafile: mapping mode and
// extent (0.01 mm in MM_HIMETRIC and the free modes).
struct MetafilePict {
  std::int32_t mm = MM_ANISOTROPIC;
  std::int32_t xExt = 0;
  std::int32_t yExt = 0;
};

// What GetEnhMetaFileHeader gives: the picture's frame in 0.01 mm.
struct EnhMetaHeader {
  Rect frame;
  std::uint32_t bytes = 0;
};

// MulDiv: a * b / c rounded, -1 when c is 0.
std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c);

class Screen;
class WindowManager;

class Gdi {
 public:
  Gdi(const Screen& screen, WindowManager& windows);

  // Device contexts of windows.
  Hgdi GetDC(Hwnd hwnd);
  int ReleaseDC(Hwnd hwnd, Hgdi dc);
  Hgdi BeginPaint(Hwnd hwnd, Rect* paint = nullptr);
  void EndPaint(Hwnd hwnd, Hgdi dc);
  std::int32_t GetDeviceCaps(Hgdi dc, int index) const;

  // Objects.
  Hgdi CreateFont(std::int32_t height, std::int32_t weight, std::string_view face,
                  std::int16_t charset = 0);
  Hgdi GetStockObject(int index);
  Hgdi GetSysColorBrush(int index);
  Hgdi CreateSolidBrush(Color color);
  Hgdi CreatePen(int style, int width, Color color);
  Hgdi CreateBitmap(const Picture& picture);  // a library's bitmap resource; 0 for an empty one
  bool GetBitmapSize(Hgdi bitmap, std::int32_t& width, std::int32_t& height) const;
  // Selects into a DC; answers the object of the same kind it replaced, 0 on failure.
  Hgdi SelectObject(Hgdi dc, Hgdi object);
  bool DeleteObject(Hgdi object);
  std::size_t ObjectCount() const { return objects_.size(); }

  // Drawing.
  bool GetTextExtentPoint32(Hgdi dc, std::string_view text, Point& size) const;
  int FillRect(Hgdi dc, const Rect& rect, Hgdi brush);
  bool MoveToEx(Hgdi dc, std::int32_t x, std::int32_t y);
  bool LineTo(Hgdi dc, std::int32_t x, std::int32_t y);
  int IntersectClipRect(Hgdi dc, std::int32_t left, std::int32_t top, std::int32_t right,
                        std::int32_t bottom);
  int SetBkMode(Hgdi dc, int mode);
  Color SetTextColor(Hgdi dc, Color color);
  bool TextOut(Hgdi dc, std::int32_t x, std::int32_t y, std::string_view text);
  bool DrawFrameControl(Hgdi dc, const Rect& rect, std::uint32_t type, std::uint32_t state);
  bool DrawBitmap(Hgdi dc, Hgdi bitmap, std::int32_t x, std::int32_t y, std::int32_t width,
                  std::int32_t height);

  // Metafiles.
  Hgdi SetEnhMetaFileBits(std::string_view bytes);  // an SVG document; 0 when it is none
  Hgdi SetMetaFileBitsEx(std::string_view bytes);   // an old-style metafile; 0 when empty
  Hgdi SetWinMetaFileBits(std::string_view bytes, Hgdi referenceDc, const MetafilePict* pict);
  bool GetEnhMetaFileHeader(Hgdi metafile, EnhMetaHeader& header) const;
  Hgdi CopyEnhMetaFile(Hgdi metafile);
  bool PlayEnhMetaFile(Hgdi dc, Hgdi metafile, const Rect& rect);
  bool DeleteEnhMetaFile(Hgdi metafile);
  bool DeleteMetaFile(Hgdi metafile);
  // The bytes of an enhanced metafile (the SVG text).
  std::string EnhMetaFileBits(Hgdi metafile) const;

  // Image lists.
  Hgdi ImageList_Create(std::int32_t cx, std::int32_t cy, std::uint32_t flags, int initial,
                        int grow);
  int ImageList_Add(Hgdi list, Hgdi bitmap, Hgdi mask);  // the new index, -1 on failure
  int ImageList_GetImageCount(Hgdi list) const;
  bool ImageList_RemoveAll(Hgdi list);
  bool ImageList_Destroy(Hgdi list);
  bool ImageList_Draw(Hgdi list, int index, Hgdi dc, std::int32_t x, std::int32_t y,
                      std::uint32_t style);
  // The bitmap resource ids an image list holds, in index order.
  std::vector<std::int32_t> ImageListContents(Hgdi list) const;

  // What was drawn into a window, in order; cleared by ClearDrawing.
  const std::vector<std::string>& Drawing(Hwnd hwnd) const;
  void ClearDrawing(Hwnd hwnd);
  // Records a line for a DC (for controls that draw themselves).
  void Record(Hgdi dc, std::string line);

 private:
  enum class Kind { DC, Font, Brush, Pen, Bitmap, EnhMetafile, Metafile, ImageList };
  struct Object {
    explicit Object(Kind k) : kind(k) {}
    Kind kind;
    bool stock = false;
    std::string name;  // how drawing lines name it
    // Fonts.
    std::int32_t height = 0;
    std::int32_t weight = 0;
    std::string face;
    // Bitmaps and image lists.
    Picture picture;
    std::int32_t cx = 0, cy = 0;
    std::vector<std::int32_t> images;  // bitmap ids of an image list
    // Metafiles.
    std::string bytes;
    Rect frame;
    // Device contexts.
    Hwnd window = 0;
    Hgdi font = 0, pen = 0, brush = 0, bitmap = 0;
    Point position;
    int bkMode = OPAQUE;
    Color textColor = kColorBlack;
  };

  Hgdi Make(Object object);
  Object* Get(Hgdi handle, Kind kind);
  const Object* Get(Hgdi handle, Kind kind) const;
  std::string NameOf(Hgdi handle) const;

  const Screen& screen_;
  WindowManager& windows_;
  std::map<Hgdi, Object> objects_;
  std::map<int, Hgdi> stock_;
  std::map<Hwnd, std::vector<std::string>> drawings_;
  Hgdi next_ = 0x2000;
};

}  // namespace forms

#include "Panely/Explorer/CDrawingPreview.h"

#include <sys/stat.h>

#include <memory>
#include <optional>

#include "Forms/Core/Desktop.h"
#include "Forms/Common/Utf8.h"
#include "Panely/Common/mLateBound.h"
#include "Panely/Common/mResources.h"
#include "Panely/Common/oleexception.h"
#include "Panely/Explorer/CThumbnailPicture.h"
#include "Panely/Explorer/ThumbnailReader.h"
#include "Panely/PanelyStrings.h"
#include "System/FileSystem.h"
#include "Tavlo/Documents/StructuredStorage.h"

namespace panely {
namespace {

constexpr std::int32_t kCaptionMargin = 25;
constexpr std::int32_t kCaptionPoints = 8;
constexpr forms::Color kPaperColour = 0xFFFFFF;

forms::Gdi& Graphics() { return forms::Desktop::Instance().Graphics(); }
forms::WindowManager& Windows() { return forms::Desktop::Instance().Windows(); }

std::string Text(forms::Instance module, std::int32_t id) {
  return LoadString(module, id).value_or("");
}

// The file name without folder and extension.
std::string FileTitle(const std::string& path) {
  return path.empty() ? std::string() : winsys::FileSystem().GetBaseName(path);
}

// A value read late bound as a number; nothing when it is none.
std::optional<double> CellValue(const ole::DispatchPtr& shape, const char* cell) {
  std::vector<ole::Variant> args{ole::Variant(cell)};
  const ole::Variant found = ole::CallByName(shape, "CellByName", ole::kPropertyGet, args);
  return ole::GetProperty(found.ToObject(), "Value").ToDouble();
}

ole::DispatchPtr Item(const ole::DispatchPtr& collection, ole::Variant index) {
  std::vector<ole::Variant> args{std::move(index)};
  return ole::CallByName(collection, "Item", ole::kPropertyGet, args).ToObject();
}

// The storage opened exclusively; nothing when it cannot be.
std::unique_ptr<tavlo::StructuredStorage> OpenExclusive(const std::string& path) {
  try {
    return tavlo::StructuredStorage::Open(path, true);
  } catch (const ole::AutomationError&) {
    return nullptr;
  }
}

}  // namespace

// The file's time of writing and size, from one look at the file (a
// preview shown for each drop asks every time); nothing when there is no
// file there (a folder is none).
std::optional<CDrawingPreview::FileStamp> CDrawingPreview::StampOf(const std::string& path) {
  struct stat status {};
  if (path.empty() || ::stat(path.c_str(), &status) != 0 || S_ISDIR(status.st_mode)) return std::nullopt;
  return FileStamp{static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec,
                   static_cast<std::uintmax_t>(status.st_size)};
}

CDrawingPreview::CDrawingPreview(ole::DispatchPtr host, ole::DispatchPtr database,
                                 forms::Hwnd window, forms::Instance module)
    : host_(std::move(host)), database_(std::move(database)), window_(window), module_(module) {}

CDrawingPreview::~CDrawingPreview() { SetPicture(0); }

bool CDrawingPreview::Connect() {
  // A database that answers no project raises its DispatchException on to
  // the explorer, which shows it as a failed call into the database.
  project_ = CallProject(database_);
  if (!project_) return false;
  const std::optional<std::string> folder = CallProjectPath(project_);
  if (!folder) return false;
  projectFolder_ = *folder;
  return true;
}

void CDrawingPreview::SetPicture(forms::Hgdi picture) {
  shown_.reset();
  if (picture_)
    if (forms::Desktop* desktop = forms::Desktop::Live())
      desktop->Graphics().DeleteEnhMetaFile(picture_);
  picture_ = picture;
}

void CDrawingPreview::ShowNone(const std::string& currentName) {
  currentName_ = currentName;
  SetPicture(0);
  Redraw();
  SetCaption("", kCaptionFileTitle);
}

void CDrawingPreview::ShowPreview(std::int32_t kind, const std::string& name,
                                  const std::string& shapeKey) {
  markX_ = markY_ = -1;
  switch (kind) {
    case kDrawing: {
      // A name the project does not know clears the preview rather than
      // leave the previous drawing's picture under the new selection.
      std::string fullName;
      try {
        fullName = CallGetFullName(project_, name);
      } catch (const DispatchException&) {
        ShowNone("");
        return;
      }
      currentName_ = name;
      if (fullName != name) {
        if (!ReadSummaryThumbnail(fullName)) SetPicture(0);
        Redraw();
        SetCaption(name, kCaptionText);
      } else {
        SetPicture(0);
        Redraw();
        SetCaption("", kCaptionFileTitle);
      }
      return;
    }
    case kComponent: {
      // A document name is kept relative to the project folder; a full path
      // is taken as it is.
      auto pathOf = [&] { return !name.empty() && name[0] == '/' ? name : projectFolder_ + name; };
      // The look that finds the file also gives the stamp its thumbnail is kept by.
      std::string path = pathOf();
      std::optional<FileStamp> stamp = name.empty() ? std::nullopt : StampOf(path);
      if (!name.empty() && !stamp && project_) {
        if (const auto folder = CallProjectPath(project_)) projectFolder_ = *folder;
        path = pathOf();
        stamp = StampOf(path);
      }
      if (!stamp) {
        ShowNone("");
        return;
      }
      if (ReadSummaryThumbnail(path, stamp))
        ReadShapePosition(path, shapeKey);
      else
        SetPicture(0);
      Redraw();
      currentName_ = FileTitle(path);
      SetCaption(currentName_, kCaptionText);
      return;
    }
    case kClear:
      ShowNone("");
      return;
    default:
      return;
  }
}

bool CDrawingPreview::ReadSummaryThumbnail(const std::string& path) {
  return ReadSummaryThumbnail(path, StampOf(path));
}

bool CDrawingPreview::ReadSummaryThumbnail(const std::string& path, const std::optional<FileStamp>& stamp) {
  if (stamp && shown_ && picture_ && shown_->path == path && shown_->stamp == *stamp)
    return true;  // the picture shown is this file's, as it is now
  if (!tavlo::StructuredStorage::IsStorageFile(path)) return false;
  winsys::FileSystem files;
  std::string copy;
  // The temporary copy is gone again whatever way the reading ends.
  struct CopyRemover {
    const winsys::FileSystem& files;
    const std::string& copy;
    ~CopyRemover() {
      if (copy.empty()) return;
      try {
        files.DeleteFile(copy, true);
      } catch (const ole::AutomationError&) {
        // A copy that cannot be deleted is overwritten by the next one.
      }
    }
  } remover{files, copy};

  std::unique_ptr<tavlo::StructuredStorage> storage = OpenExclusive(path);
  if (!storage) {
    // The host holds the file open: read a copy of it. The copy holds the
    // summary information, all that is read from it: a drawing of many
    // shapes is not copied whole for its thumbnail.
    if (projectFolder_.empty()) return false;
    copy = projectFolder_ + kTempCopyName;  // removed even when half written
    try {
      tavlo::StructuredStorage::CopySummary(path, copy);
    } catch (const ole::AutomationError&) {
      return false;
    }
    storage = OpenExclusive(copy);
    if (!storage) return false;
  }
  std::unique_ptr<tavlo::StorageStream> stream;
  try {
    stream = storage->OpenStream(tavlo::StructuredStorage::kSummaryStream, true);
  } catch (const ole::AutomationError&) {
    return false;
  }
  const ThumbnailProperty property = ReadThumbnailProperty(*stream);
  stream->Close();
  storage->Close();
  if (property.found) {
    forms::Hgdi picture = 0;
    if (property.clipData) {
      CThumbnailPicture thumbnail;
      if (thumbnail.LoadFromClipData(*property.clipData)) picture = thumbnail.GetEnhMetaFileCopy();
    }
    SetPicture(picture);
  }
  const bool complete = property.complete && property.found;
  if (complete && picture_ && stamp) shown_ = ReadFile{path, *stamp};
  return complete;
}

void CDrawingPreview::ReadShapePosition(const std::string& path, const std::string& shapeKey) {
  // Any step that fails leaves the rest of the mark unknown: the mark is
  // only known while the drawing is open in the host.
  try {
    const ole::DispatchPtr document = Item(ole::GetProperty(host_, "Documents").ToObject(),
                                           ole::Variant(path));
    const ole::DispatchPtr page = Item(ole::GetProperty(document, "Pages").ToObject(),
                                       ole::Variant(std::int32_t{1}));
    const ole::DispatchPtr sheet = ole::GetProperty(page, "OwnSheet").ToObject();
    const ole::DispatchPtr shape = Item(ole::GetProperty(page, "Shapes").ToObject(),
                                        ole::Variant(shapeKey));
    const std::optional<double> width = CellValue(sheet, "PageWidth");
    const std::optional<double> pinX = CellValue(shape, "PinX");
    if (width && pinX && *width != 0) markX_ = *pinX / *width;
    const std::optional<double> height = CellValue(sheet, "PageHeight");
    const std::optional<double> pinY = CellValue(shape, "PinY");
    if (height && pinY && *height != 0) markY_ = *pinY / *height;
  } catch (const ole::AutomationError&) {
    // The mark is only known while the drawing is open; the rest stays unknown.
  }
}

bool CDrawingPreview::Redraw() {
  forms::Rect client;
  if (!Windows().GetClientRect(window_, client)) return false;
  forms::Gdi& gdi = Graphics();
  const std::int32_t w = client.right - client.left;
  const std::int32_t h = client.bottom - client.top;
  const forms::Hgdi dc = gdi.GetDC(window_);
  const forms::Rect area{7, 19, w - 6, h - 6};
  gdi.FillRect(dc, area, gdi.GetStockObject(forms::LTGRAY_BRUSH));
  if (picture_) {
    gdi.IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    const forms::Rect fitted = CThumbnailPicture::FitRect(picture_, forms::Rect{7, 19, w - 7, h - 7});
    const forms::Hgdi paper = gdi.CreateSolidBrush(kPaperColour);
    gdi.FillRect(dc, fitted, paper);
    gdi.DeleteObject(paper);
    gdi.PlayEnhMetaFile(dc, picture_, fitted);
    if (markX_ >= 0 && markX_ <= 1 && markY_ >= 0 && markY_ <= 1)
      CThumbnailPicture::DrawMark(dc, fitted, markX_, markY_);
  }
  gdi.ReleaseDC(window_, dc);
  return true;
}

void CDrawingPreview::SetCaption(const std::string& text, std::int32_t mode) {
  std::string tail;
  if (mode == kCaptionText)
    tail = text;
  else if (mode == kCaptionFileTitle)
    tail = FileTitle(text);
  else if (mode == kCaptionKeep)
    tail = currentName_;
  std::string caption = Text(module_, str::kPreview);
  if (!tail.empty()) caption += Text(module_, str::kCaptionSeparator) + tail;

  forms::Rect frame;
  if (Windows().GetWindowRect(window_, frame)) {
    forms::Gdi& gdi = Graphics();
    const forms::Hgdi dc = gdi.GetDC(window_);
    const std::int32_t height =
        -forms::MulDiv(kCaptionPoints, gdi.GetDeviceCaps(dc, forms::LOGPIXELSY), 72);
    const forms::Hgdi font = gdi.CreateFont(height, forms::FW_THIN, Text(module_, str::kFontFace));
    const forms::Hgdi previous = gdi.SelectObject(dc, font);
    const std::int32_t room = frame.right - frame.left - kCaptionMargin;
    auto width = [&](std::string_view part) {
      forms::Point size;
      gdi.GetTextExtentPoint32(dc, part, size);
      return size.x;
    };
    if (width(caption) > room) {
      // Cut between characters, never inside one.
      std::size_t keep = 0;
      for (std::size_t k = 0, count = forms::CodePointCount(caption); k <= count; ++k) {
        const std::size_t end = forms::ByteOffset(caption, k);
        if (width(std::string_view(caption).substr(0, end)) > room) break;
        keep = end;
      }
      caption = caption.substr(0, keep) + Text(module_, str::kEllipsis);
    }
    gdi.SelectObject(dc, previous);
    gdi.DeleteObject(font);
    gdi.ReleaseDC(window_, dc);
  }
  Windows().SetWindowText(window_, caption);
}

}  // namespace panely

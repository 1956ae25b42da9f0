// CDrawingPreview: the Project Explorer's picture of the drawing that belongs
// to the selected node. It reads the thumbnail stored in the drawing file's
// summary information straight from the file (through a temporary copy of
// that summary, "~Temp_PIDoc.kxd" in the project folder, while the host
// holds the file open), paints it into the preview window with its proportions kept, marks
// where a component's shape sits on the first page when the drawing is open
// in the host, and keeps the preview window's caption. The thumbnail it
// shows is read once per version of the file: showing another component of
// the same drawing, as each drop on it does, reads no file again until the
// file is written (its size or time of writing changes) or Forget is called.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Automation/Dispatch.h"
#include "Forms/Windowing/Gdi.h"
#include "Forms/Common/WindowDefs.h"

namespace panely {

class CDrawingPreview {
 public:
  // What ShowPreview shows.
  enum Kind : std::int32_t { kDrawing = 0, kComponent = 1, kClear = 3 };
  // How SetCaption takes its text.
  enum CaptionMode : std::int32_t { kCaptionText = 0, kCaptionFileTitle = 1, kCaptionKeep = 2 };

  CDrawingPreview(ole::DispatchPtr host, ole::DispatchPtr database, forms::Hwnd window,
                  forms::Instance module);
  ~CDrawingPreview();
  CDrawingPreview(const CDrawingPreview&) = delete;
  CDrawingPreview& operator=(const CDrawingPreview&) = delete;

  // Reads the project from the database and the project folder from the
  // project; true when both were obtained.
  bool Connect();

  // kDrawing: the project document of that bare name; a name the project does
  // not know clears the preview. kComponent: the drawing that holds a
  // component, by its document name (relative to the project folder, or a
  // full path), with the mark at the shape of that key. kClear: nothing.
  void ShowPreview(std::int32_t kind, const std::string& name = {},
                   const std::string& shapeKey = {});
  // Paints the preview area now; false only when the window has no client area.
  bool Redraw();
  // "Preview", with " : " and the text, the file title of the text, or the
  // current name (kCaptionKeep), cut with "..." to the window's width.
  void SetCaption(const std::string& text, std::int32_t mode);

  // The next showing reads the drawing file again, whatever its stamp (the
  // file was written, maybe within the file system's time resolution).
  void Forget() { shown_.reset(); }

  bool HasPicture() const { return picture_ != 0; }
  const std::string& CurrentName() const { return currentName_; }
  double MarkX() const { return markX_; }
  double MarkY() const { return markY_; }

  static constexpr const char* kTempCopyName = "~Temp_PIDoc.kxd";

 private:
  // A file's time of writing (nanoseconds since the epoch) and size.
  struct FileStamp {
    std::int64_t written = 0;
    std::uintmax_t size = 0;
    bool operator==(const FileStamp&) const = default;
  };
  static std::optional<FileStamp> StampOf(const std::string& path);

  bool ReadSummaryThumbnail(const std::string& path);
  // The same, with the file's stamp as it was just read (none: no file).
  bool ReadSummaryThumbnail(const std::string& path, const std::optional<FileStamp>& stamp);
  void ReadShapePosition(const std::string& path, const std::string& shapeKey);
  void SetPicture(forms::Hgdi picture);
  void ShowNone(const std::string& currentName);

  ole::DispatchPtr host_;
  ole::DispatchPtr database_;  // borrowed from the explorer
  ole::DispatchPtr project_;
  forms::Hwnd window_;
  forms::Instance module_;
  std::string currentName_;
  std::string projectFolder_;  // with its trailing "/"
  forms::Hgdi picture_ = 0;
  // The file picture_ was read from, as it was then; none when picture_
  // holds no thumbnail read whole from a file.
  struct ReadFile {
    std::string path;
    FileStamp stamp;
  };
  std::optional<ReadFile> shown_;
  double markX_ = -1;
  double markY_ = -1;
};

}  // namespace panely

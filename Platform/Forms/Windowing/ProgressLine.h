// ProgressLine: the one view of a progress dialog a person can see while the
// forms layer runs headless. While the process's standard error is a
// terminal, an open dialog that holds a progress bar ("msctls_progress32") is
// drawn there as one line: its caption, its texts and its bar in reading
// order (the bar as [####----]), so the status line and the percent label
// the dialog shows come with it. The line is drawn again whenever the bar,
// a text or the caption changes, and cleared when the dialog is hidden or
// destroyed. When standard error is no terminal (tests, pipes, a log file)
// nothing is written.
#pragma once

#include <string>
#include <string_view>

#include "Forms/Common/WindowDefs.h"
#include "Forms/Windowing/WindowWatcher.h"

namespace forms {

class ProgressLine : public WindowWatcher {
 public:
  static constexpr int kBarCells = 20;  // characters of the drawn bar between its brackets

  explicit ProgressLine(int fd = 2) : fd_(fd) {}

  // A window changed (text, visibility, a bar's position or range) or was
  // destroyed: the line follows when it concerns a progress dialog.
  void Changed(WindowManager& wm, Hwnd hwnd) override;

 private:
  std::string LineOf(WindowManager& wm, Hwnd dialog) const;
  void Draw(const std::string& line);
  void Clear();
  void Write(std::string_view bytes) const;

  int fd_;                  // where the line goes: standard error
  Hwnd dialog_ = 0;         // the progress dialog drawn, 0 none
  bool terminal_ = false;   // fd_ is a terminal, looked at when a dialog starts to be drawn
  bool composing_ = false;  // reading the dialog's texts, which sends messages of its own
  std::string shown_;       // the line as it stands on the terminal, "" none
};

}  // namespace forms

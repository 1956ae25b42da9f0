#include "Forms/Windowing/ProgressLine.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <vector>

#include "Automation/Text.h"
#include "Forms/Windowing/WindowManager.h"

namespace forms {
namespace {

constexpr std::string_view kClearLine = "\r\x1b[K";  // back to the start and erase to the end

bool IsBar(const WindowManager& wm, Hwnd hwnd) {
  return ole::EqualsNoCase(wm.GetClassName(hwnd), kProgressBarClass);
}

// The top-level window a window belongs to; 0 for one that is gone.
Hwnd TopOf(const WindowManager& wm, Hwnd hwnd) {
  const Window* w = wm.Find(hwnd);
  while (w != nullptr && w->IsChild()) {
    hwnd = w->parent;
    w = wm.Find(hwnd);
  }
  return w != nullptr ? hwnd : 0;
}

// A text on one line: line breaks and other control characters become
// blanks, blanks at either end go.
std::string OneLine(std::string_view text) {
  std::string line;
  for (const char c : text) line += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
  const auto first = line.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

// The bar as the progress bar reports it through its messages.
std::string BarOf(WindowManager& wm, Hwnd bar) {
  const auto lower = static_cast<double>(wm.SendMessage(bar, PBM_GETRANGE, 1));
  const auto upper = static_cast<double>(wm.SendMessage(bar, PBM_GETRANGE, 0));
  const double span = upper - lower;
  const double done =
      span > 0 ? (static_cast<double>(wm.SendMessage(bar, PBM_GETPOS)) - lower) / span : 1.0;
  const int cells = std::clamp(static_cast<int>(std::lround(done * ProgressLine::kBarCells)), 0,
                               ProgressLine::kBarCells);
  return "[" + std::string(static_cast<std::size_t>(cells), '#') +
         std::string(static_cast<std::size_t>(ProgressLine::kBarCells - cells), '-') + "]";
}

// The line cut to the terminal's width, so that it never wraps (a wrapped
// line could not be drawn again in place); characters of UTF-8 count once.
std::string FitTo(int fd, std::string line) {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return line;
  const std::size_t room = size.ws_col - 1u;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if ((static_cast<unsigned char>(line[i]) & 0xC0) == 0x80) continue;
    if (characters++ == room) return line.substr(0, i);
  }
  return line;
}

}  // namespace

void ProgressLine::Changed(WindowManager& wm, Hwnd hwnd) {
  if (composing_) return;
  const bool bar = IsBar(wm, hwnd);
  if (dialog_ == 0 && !bar) return;  // the usual case: no progress dialog is open
  const Hwnd top = TopOf(wm, hwnd);
  if (top != dialog_) {
    if (!bar) {
      // Another window changed, or a window went: the line stays unless its dialog is gone.
      if (!wm.IsWindow(dialog_)) Clear();
      return;
    }
    if (top == 0) return;
    Clear();  // another dialog takes the line
    dialog_ = top;
    terminal_ = ::isatty(fd_) == 1;
  }
  if (!wm.IsWindow(dialog_) || !wm.IsWindowVisible(dialog_)) {
    Clear();
    return;
  }
  composing_ = true;
  const std::string line = LineOf(wm, dialog_);
  composing_ = false;
  Draw(line);
}

std::string ProgressLine::LineOf(WindowManager& wm, Hwnd dialog) const {
  struct Part {
    Rect place;
    std::string text;
  };
  std::vector<Part> parts;
  for (const Hwnd child : wm.Children(dialog)) {
    const Window* w = wm.Find(child);
    if (w == nullptr || !w->Visible()) continue;
    std::string text;
    if (w->control && ole::EqualsNoCase(w->className, kProgressBarClass))
      text = BarOf(wm, child);
    else if (ole::EqualsNoCase(w->className, "Static"))
      text = OneLine(wm.GetWindowText(child));
    if (text.empty()) continue;
    Rect place;
    wm.GetWindowRect(child, place);
    parts.push_back({place, std::move(text)});
  }
  // Reading order: top to bottom, and left to right along a row.
  std::stable_sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) {
    return a.place.top != b.place.top ? a.place.top < b.place.top : a.place.left < b.place.left;
  });
  std::string texts;
  for (const Part& part : parts) texts += (texts.empty() ? "" : " ") + part.text;
  const std::string caption = OneLine(wm.GetWindowText(dialog));
  if (caption.empty() || texts.empty()) return caption + texts;
  return caption + ": " + texts;
}

void ProgressLine::Draw(const std::string& line) {
  if (!terminal_) return;
  std::string fitted = FitTo(fd_, line);
  if (fitted == shown_) return;
  Write(std::string(kClearLine) + fitted);
  shown_ = std::move(fitted);
}

void ProgressLine::Clear() {
  if (terminal_ && !shown_.empty()) Write(kClearLine);
  shown_.clear();
  dialog_ = 0;
}

void ProgressLine::Write(std::string_view bytes) const {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // a terminal that takes nothing more is left alone
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace forms

// A progress dialog drawn as one line on standard error: on a terminal (a
// pseudo-terminal here) the line follows the dialog's caption, texts and bar
// and is cleared when the dialog goes; on a pipe nothing is written. Other
// dialogs and windows never draw.
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <string>

#include "Forms/Native/NativeDialog.h"
#include "Forms/Native/NativeProgressBar.h"
#include "TestDesktop.h"

namespace forms::testing {
namespace {

// The standard error of the process points at another file while it lives;
// what was written there is read back.
class StderrTo {
 public:
  explicit StderrTo(int fd) : saved_(::dup(2)) { ::dup2(fd, 2); }
  ~StderrTo() { Restore(); }
  void Restore() {
    if (saved_ < 0) return;
    ::dup2(saved_, 2);
    ::close(saved_);
    saved_ = -1;
  }

 private:
  int saved_;
};

// Everything waiting to be read on a descriptor set not to block.
std::string Drain(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) return text;
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

class ProgressLineTest : public FreshDesktop {
 protected:
  WindowManager& wm() { return desktop().Windows(); }

  // A dialog like the system's progress dialog: a status line over the bar
  // and its percent label, and a Cancel button.
  Hwnd OpenDialog(bool withBar = true) {
    DialogTemplate t;
    t.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.cx = 186;
    t.cy = 68;
    t.items = {{"Button", "Cancel", IDCANCEL, BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 66, 48, 50, 14},
               {"Static", " 0 %", kPercent, 0, 0, 164, 30, 18, 8},
               {"Static", "", kStatus, 0, 0, 13, 7, 158, 8}};
    if (withBar) t.items.insert(t.items.begin() + 1, {"msctls_progress32", "", kBar, WS_BORDER, 0, 8, 28, 154, 13});
    const Hwnd dialog = NativeDialog::CreateDialogIndirectParam(0, t, 0, [](Hwnd, std::uint32_t, WParam, LParam) {
      return std::intptr_t{0};
    }, 0);
    wm().SetWindowText(dialog, "Kesmar");
    if (withBar) wm().SendMessage(wm().GetDlgItem(dialog, kBar), PBM_SETRANGE, 0, 4 << 16);
    return dialog;
  }
  void Step(Hwnd dialog, const std::string& status, const std::string& percent) {
    wm().SetWindowText(wm().GetDlgItem(dialog, kStatus), status);
    wm().SendMessage(wm().GetDlgItem(dialog, kBar), PBM_DELTAPOS, 1, 0);
    wm().SetWindowText(wm().GetDlgItem(dialog, kPercent), percent);
  }
  // A session with the dialog: opened, stepped twice, a window of no
  // dialog retitled on the way, and destroyed.
  void RunSession() {
    const Hwnd other = wm().CreateWindowEx(0, "Static", "a label", WS_VISIBLE, 0, 0, 10, 10, 0, 0, 0, nullptr);
    const Hwnd dialog = OpenDialog();
    Step(dialog, "Reading Unit 100.kxd", "25%");
    wm().SetWindowText(other, "another label");
    Step(dialog, "Reading\nUnit 200.kxd", "50%");
    wm().DestroyWindow(dialog);
    wm().DestroyWindow(other);
  }

  static constexpr std::intptr_t kBar = 1003, kPercent = 1004, kStatus = 1005;
};

TEST_F(ProgressLineTest, OnATerminalTheDialogIsOneLineRedrawnAsItAdvancesAndClearedWhenItCloses) {
  int terminal = -1, side = -1;
  ASSERT_EQ(::openpty(&terminal, &side, nullptr, nullptr, nullptr), 0);
  ::fcntl(terminal, F_SETFL, O_NONBLOCK);
  {
    StderrTo redirect(side);
    RunSession();
  }
  ::close(side);
  const std::string written = Drain(terminal);
  ::close(terminal);
  const std::string clear = "\r\x1b[K";
  const std::string bar0 = "[" + std::string(20, '-') + "]";
  const std::string bar1 = "[" + std::string(5, '#') + std::string(15, '-') + "]";
  const std::string bar2 = "[" + std::string(10, '#') + std::string(10, '-') + "]";
  // Each change the eye would see is drawn over the line before it (the bar
  // moves, then the label catches up); the last clears it.
  const std::string expected = clear + "Kesmar: " + bar0 + " 0 %" +
                               clear + "Kesmar: Reading Unit 100.kxd " + bar0 + " 0 %" +
                               clear + "Kesmar: Reading Unit 100.kxd " + bar1 + " 0 %" +
                               clear + "Kesmar: Reading Unit 100.kxd " + bar1 + " 25%" +
                               clear + "Kesmar: Reading Unit 200.kxd " + bar1 + " 25%" +
                               clear + "Kesmar: Reading Unit 200.kxd " + bar2 + " 25%" +
                               clear + "Kesmar: Reading Unit 200.kxd " + bar2 + " 50%" + clear;
  // The terminal turns each line feed it is given into CR LF; none is written.
  EXPECT_EQ(written, expected);
}

TEST_F(ProgressLineTest, OnAPipeNothingIsWritten) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
  {
    StderrTo redirect(ends[1]);
    RunSession();
  }
  ::close(ends[1]);
  EXPECT_EQ(Drain(ends[0]), "");
  ::close(ends[0]);
}

TEST_F(ProgressLineTest, ADialogWithoutABarIsNotDrawn) {
  int terminal = -1, side = -1;
  ASSERT_EQ(::openpty(&terminal, &side, nullptr, nullptr, nullptr), 0);
  ::fcntl(terminal, F_SETFL, O_NONBLOCK);
  {
    StderrTo redirect(side);
    const Hwnd dialog = OpenDialog(false);
    wm().SetWindowText(wm().GetDlgItem(dialog, kStatus), "Nothing to see");
    wm().DestroyWindow(dialog);
  }
  ::close(side);
  EXPECT_EQ(Drain(terminal), "");
  ::close(terminal);
}

}  // namespace
}  // namespace forms::testing

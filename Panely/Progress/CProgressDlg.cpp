/*
 * Runs a modeless progress dialog on the thread that does the work, which has to call StepIt or
 * PumpMessages for a press on Cancel to be noticed. Create disables the owner and builds the
 * window, DialogProc loads the stored bounds, step and caption into it, and Destroy takes the
 * window down and releases the owner. Cancel travels as a flag: DialogProc sets it during a pump,
 * and TakeCancel reads and clears it.
 */
#include "Panely/Progress/CProgressDlg.h"

#include "Forms/Core/Desktop.h"
#include "Forms/Native/NativeDialog.h"
#include "Forms/Native/NativeProgressBar.h"
#include "Forms/Windowing/WindowManager.h"
#include "Panely/Common/mResources.h"

namespace panely {
namespace {

forms::WindowManager& Windows() { return forms::Desktop::Instance().Windows(); }

// Packs the lower bound into the low 16 bits and the upper bound into the next 16, so 0 and 100
// give 0x00640000. The masks keep the sign bits of a negative lower bound out of the upper half.
forms::LParam MakeRange(std::int32_t lower, std::int32_t upper) {
  return static_cast<forms::LParam>((static_cast<std::uint32_t>(lower) & 0xFFFFu) |
                                    ((static_cast<std::uint32_t>(upper) & 0xFFFFu) << 16));
}

// "30%": the percent reached; a range without width shows 100 at every step.
std::string PercentText(std::int32_t position, std::int32_t lower, std::int32_t upper) {
  if (upper == lower) return "100%";
  const auto percent = static_cast<std::int64_t>(position - lower) * 100 / (upper - lower);
  // Folds a step past the upper bound back to the start but keeps an exact 100: in the range 0 to
  // 100, 95 plus 10 shows "5%", while 90 plus 10 shows "100%" and not "0%".
  return std::to_string(percent == 100 ? percent : percent % 100) + "%";
}

}  // namespace

CProgressDlg::CProgressDlg(std::int32_t captionId) : captionId_(captionId) {}

CProgressDlg::~CProgressDlg() {
  // At process exit the desktop may be gone before the library.
  if (forms::Desktop::Live()) Destroy();
}

// A nonzero handle is not enough, because the window can be destroyed without going through
// Destroy.
bool CProgressDlg::Exists() const { return hwnd_ != 0 && Windows().IsWindow(hwnd_); }

bool CProgressDlg::Create(forms::Instance module) {
  if (Exists()) return false;
  forms::WindowManager& wm = Windows();
  const forms::Hwnd owner = forms::Desktop::Instance().ParentlessOwner();
  owner_ = owner;
  ownerDisabled_ = false;
  // An owner that is already disabled gets no mark, so Destroy does not enable a window that
  // something else disabled.
  if (owner != 0 && wm.IsWindowEnabled(owner)) {
    wm.EnableWindow(owner, false);
    ownerDisabled_ = true;
  }
  const auto dialog = LoadDialogTemplate(module, kIddProgress);
  cancelled_ = false;
  hwnd_ = dialog ? forms::NativeDialog::CreateDialogIndirectParam(
                       module, *dialog, owner,
                       [this](forms::Hwnd h, std::uint32_t m, forms::WParam w, forms::LParam l) {
                         return DialogProc(h, m, w, l);
                       },
                       0)
                 : 0;
  if (hwnd_ == 0) {
    if (ownerDisabled_) wm.EnableWindow(owner, true);
    ownerDisabled_ = false;
    return false;
  }
  return true;
}

std::intptr_t CProgressDlg::DialogProc(forms::Hwnd hwnd, std::uint32_t msg, forms::WParam wParam,
                                       forms::LParam) {
  forms::WindowManager& wm = Windows();
  switch (msg) {
    case forms::WM_INITDIALOG: {
      // Works on the hwnd argument, because hwnd_ is assigned only after the creation call, which
      // sends this message, has returned.
      const forms::Hwnd bar = wm.GetDlgItem(hwnd, kIdcProgress);
      wm.SendMessage(bar, forms::PBM_SETRANGE, 0, MakeRange(lower_, upper_));
      wm.SendMessage(bar, forms::PBM_SETSTEP, static_cast<forms::WParam>(step_), 0);
      wm.SendMessage(bar, forms::PBM_SETPOS, static_cast<forms::WParam>(lower_), 0);
      wm.SetWindowText(hwnd, LoadResString(captionId_));
      return 1;
    }
    case forms::WM_COMMAND:
      // Cancel (or ESC) only marks the request; the dialog stays open.
      if ((wParam & 0xFFFF) == static_cast<forms::WParam>(forms::IDCANCEL)) {
        cancelled_ = true;
        return 1;
      }
      return 0;
    default:
      return 0;
  }
}

void CProgressDlg::Destroy() {
  forms::WindowManager& wm = Windows();
  if (hwnd_ != 0 && wm.IsWindow(hwnd_)) wm.DestroyWindow(hwnd_);
  hwnd_ = 0;
  // The mark decides, not the dialog window, so the owner is enabled even when the dialog has
  // already gone. A second call finds everything cleared and does nothing.
  if (ownerDisabled_ && wm.IsWindow(owner_)) wm.EnableWindow(owner_, true);
  ownerDisabled_ = false;
  owner_ = 0;
}

// Bounds set while no dialog shows are kept and reach the bar in the WM_INITDIALOG of the next
// one.
void CProgressDlg::SetRange(std::int32_t lower, std::int32_t upper) {
  lower_ = lower;
  upper_ = upper;
  if (Exists())
    Windows().SendMessage(Windows().GetDlgItem(hwnd_, kIdcProgress), forms::PBM_SETRANGE, 0,
                          MakeRange(lower, upper));
}

void CProgressDlg::SetStep(std::int32_t step) {
  step_ = step;
  if (Exists())
    Windows().SendMessage(Windows().GetDlgItem(hwnd_, kIdcProgress), forms::PBM_SETSTEP,
                          static_cast<forms::WParam>(step), 0);
}

void CProgressDlg::HideCancelButton() {
  if (Exists()) Windows().ShowWindow(Windows().GetDlgItem(hwnd_, forms::IDCANCEL), forms::SW_HIDE);
}

// The title is not stored: without a dialog the call has no effect, and a new dialog starts with
// the caption resource again.
void CProgressDlg::SetTitle(const std::string& title) {
  if (Exists()) Windows().SetWindowText(hwnd_, title);
}

void CProgressDlg::SetStatusText(const std::string& text) {
  if (Exists()) Windows().SetWindowText(Windows().GetDlgItem(hwnd_, kIdcStatus), text);
}

void CProgressDlg::PumpMessages() {
  forms::WindowManager& wm = Windows();
  forms::Msg msg;
  while (wm.PeekMessage(msg, 0, forms::PM_REMOVE)) {
    // Exists is asked for each message, since one dispatched earlier in the loop may have
    // destroyed the dialog.
    if (Exists() && wm.IsDialogMessage(hwnd_, msg)) continue;
    wm.TranslateMessage(msg);
    wm.DispatchMessage(msg);
  }
}

bool CProgressDlg::StepIt() {
  PumpMessages();
  if (!Exists()) return false;
  forms::WindowManager& wm = Windows();
  const forms::Hwnd bar = wm.GetDlgItem(hwnd_, kIdcProgress);
  // PBM_STEPIT answers the position before the step, so the step is added to get the one reached:
  // 20 with a step of 10 shows "30%".
  const auto before = static_cast<std::int32_t>(wm.SendMessage(bar, forms::PBM_STEPIT));
  const std::string text = PercentText(before + step_, lower_, upper_);
  const forms::Hwnd label = wm.GetDlgItem(hwnd_, kIdcPercent);
  if (wm.GetWindowText(label) != text) wm.SetWindowText(label, text);
  return true;
}

bool CProgressDlg::TakeCancel() {
  const bool cancelled = cancelled_;
  cancelled_ = false;
  return cancelled;
}

}  // namespace panely

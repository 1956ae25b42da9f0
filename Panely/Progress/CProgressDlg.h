// CProgressDlg: the library's progress dialog (template 109), a modeless
// dialog with a status line, a bar, a percent label and a Cancel button. It
// is made without a parent: the owner the windowing layer finds for such a
// dialog is disabled while it shows. Each step first dispatches the
// thread's pending messages, so the host repaints and Cancel can be pressed
// while the work runs. The bounds and the step keep the values last set,
// from one use of the dialog to the next. The library's registration makes
// one and every progress object it makes shares it (CProcessProgress).
#pragma once

#include <cstdint>
#include <string>

#include "Forms/Common/WindowDefs.h"

namespace panely {

class CProgressDlg {
 public:
  static constexpr std::int32_t kIdcProgress = 1003;
  static constexpr std::int32_t kIdcPercent = 1004;
  static constexpr std::int32_t kIdcStatus = 1005;

  explicit CProgressDlg(std::int32_t captionId = 2);
  ~CProgressDlg();
  CProgressDlg(const CProgressDlg&) = delete;
  CProgressDlg& operator=(const CProgressDlg&) = delete;

  // Makes the dialog from the module's template; false when it cannot be
  // made, or while it already shows.
  [[nodiscard]] bool Create(forms::Instance module);
  // Destroys the dialog and enables its owner again when it disabled it.
  void Destroy();
  bool Exists() const;
  forms::Hwnd Window() const { return hwnd_; }

  void SetRange(std::int32_t lower, std::int32_t upper);
  void SetStep(std::int32_t step);
  std::int32_t Lower() const { return lower_; }
  std::int32_t Upper() const { return upper_; }
  std::int32_t Step() const { return step_; }
  void HideCancelButton();
  void SetTitle(const std::string& title);
  void SetStatusText(const std::string& text);

  // Dispatches every pending message of the thread, the dialog's own as
  // dialog messages.
  void PumpMessages();
  // Pumps, steps the bar (starting over past the upper bound) and shows the
  // percent the step reached. False when the dialog is gone.
  bool StepIt();
  // Whether Cancel was pressed since the last question; clears the mark.
  bool TakeCancel();

 private:
  std::intptr_t DialogProc(forms::Hwnd hwnd, std::uint32_t msg, forms::WParam wParam,
                           forms::LParam lParam);

  std::int32_t captionId_;
  std::int32_t lower_ = 0;
  std::int32_t upper_ = 100;
  std::int32_t step_ = 10;
  bool cancelled_ = false;
  forms::Hwnd hwnd_ = 0;
  forms::Hwnd owner_ = 0;
  bool ownerDisabled_ = false;  // Create disabled the owner
};

}  // namespace panely

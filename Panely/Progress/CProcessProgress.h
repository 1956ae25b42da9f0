// CProcessProgress: one use of the progress display, as the core's
// CProgressBar makes it for every Show and every wait cursor: either the
// library's progress dialog (CreateDlg, then Increment, SetStatusText,
// SetIncrement, CancelClicked) or a wait cursor (SetWaitCursor), never both.
// Releasing the object takes its dialog down. Every member answers its
// outcome and never raises; over the dispatch interface (ids 1 to 7) the
// outcome is the trailing by-reference result, 1 for true and 0 for false.
//
// The dialog is the one the library's registration made and shares with
// every progress object it makes, so a progress shown inside another's
// (nested work) finds the dialog showing and shows no second one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Automation/Dispatch.h"
#include "CorvaDLL/IProcessProgress.h"

namespace panely {

class CProgressDlg;

class CProcessProgress : public ole::Dispatchable<CProcessProgress>,
                         public corva::IProcessProgress {
 public:
  explicit CProcessProgress(std::shared_ptr<CProgressDlg> dialog);
  ~CProcessProgress() override;

  bool CreateDlg(const std::string& caption, std::int32_t lower, std::int32_t upper,
                 std::int32_t increment, bool cancelButton) override;
  bool Increment() override;
  bool SetStatusText(const std::string& statusText) override;
  bool SetWaitCursor(bool wait) override;
  bool SetIncrement(std::int32_t increment) override;
  bool CancelClicked() override;
  bool Terminate() override { return true; }

  bool Shown() const { return shown_; }
  bool InCursorMode() const { return cursorMode_; }

  std::string TypeName() const override { return "CProcessProgress"; }
  static void BuildDispatchTable(ole::DispatchTable<CProcessProgress>& t);

 private:
  bool DialogInUse() const { return shown_ && !cursorMode_; }

  std::shared_ptr<CProgressDlg> dialog_;  // the library's one dialog
  bool shown_ = false;                    // this object made the dialog
  bool cursorMode_ = false;               // a wait-cursor call succeeded
  bool cancelAllowed_ = true;             // false once the dialog was made without Cancel
  std::string caption_;                   // the caption given to CreateDlg
  std::intptr_t savedCursor_ = 0;         // the cursor the wait cursor replaced, 0 none
};

}  // namespace panely

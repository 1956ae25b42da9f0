/*
 * Drives a shared progress dialog or the wait cursor on behalf of one caller and exposes both over
 * dispatch. CreateDlg must succeed before the step, text and cancel calls do anything; until then
 * they answer false. A successful SetWaitCursor closes the dialog route for this object, and a
 * shown dialog closes the cursor route. Stepping and cancel polling can handle messages, so both
 * hold a reference to the object while they run.
 */
#include "Panely/Progress/CProcessProgress.h"

#include "Forms/Core/Desktop.h"
#include "Forms/Windowing/WindowManager.h"
#include "Panely/Common/mResources.h"
#include "Panely/Progress/CProgressDlg.h"

namespace panely {
namespace {

ole::Variant Flag(bool value) { return ole::Variant(std::int32_t{value ? 1 : 0}); }

}  // namespace

CProcessProgress::CProcessProgress(std::shared_ptr<CProgressDlg> dialog)
    : dialog_(std::move(dialog)) {}

CProcessProgress::~CProcessProgress() {
  // The dialog goes with the object that made it. A saved wait cursor is not
  // put back: the core switches the cursor off before it lets go.
  if (shown_ && forms::Desktop::Live()) dialog_->Destroy();
  shown_ = false;
}

bool CProcessProgress::CreateDlg(const std::string& caption, std::int32_t lower, std::int32_t upper,
                                 std::int32_t increment, bool cancelButton) {
  if (shown_ || cursorMode_) return false;
  CProgressDlg& dialog = *dialog_;
  if (!dialog.Create(ModuleInstance())) return false;
  // An upper bound of 0 means 100: lower 0 and upper 0 give a range of 0 to 100. An increment of 0
  // or an empty caption leaves the dialog's own step or title as it is.
  dialog.SetRange(lower, upper == 0 ? 100 : upper);
  if (increment != 0) dialog.SetStep(increment);
  if (!cancelButton) {
    dialog.HideCancelButton();
    cancelAllowed_ = false;
  }
  if (!caption.empty()) {
    caption_ = caption;
    dialog.SetTitle(caption_);
  }
  shown_ = true;
  return true;
}

bool CProcessProgress::Increment() {
  if (!DialogInUse()) return false;
  // The messages handled meanwhile may release this object: it stays until the step is done.
  const ole::DispatchPtr keep = weak_from_this().lock();
  return dialog_->StepIt();
}

bool CProcessProgress::SetStatusText(const std::string& statusText) {
  if (!DialogInUse() || statusText.empty()) return false;
  dialog_->SetStatusText(statusText);
  return true;
}

bool CProcessProgress::SetIncrement(std::int32_t increment) {
  if (!DialogInUse()) return false;
  dialog_->SetStep(increment);
  return true;
}

bool CProcessProgress::CancelClicked() {
  // Without a Cancel button this answers false at once and no messages are pumped, so a caller
  // cannot count on it to keep windows responsive.
  if (!cancelAllowed_ || !DialogInUse()) return false;
  const ole::DispatchPtr keep = weak_from_this().lock();
  CProgressDlg& dialog = *dialog_;
  // Pumping comes first so that a click still waiting in the queue can reach the dialog before the
  // cancel state is read.
  dialog.PumpMessages();
  return dialog.TakeCancel();
}

bool CProcessProgress::SetWaitCursor(bool wait) {
  if (shown_) return false;
  forms::WindowManager& wm = forms::Desktop::Instance().Windows();
  std::intptr_t replaced = 0;
  // If the old cursor is 7, the first call with true saves 7 and answers true. A second call with
  // true puts 7 back and resets the saved value to 0, so calls toggle and do not nest.
  if (wait && savedCursor_ == 0) {
    replaced = wm.SetCursor(wm.LoadCursor(0, forms::IDC_WAIT));
    savedCursor_ = replaced;
  } else {
    // Off, or on a second time: the cursor first replaced comes back.
    replaced = wm.SetCursor(savedCursor_);
    savedCursor_ = 0;
  }
  // Success means a nonzero cursor was replaced. The flag is not cleared when the cursor is
  // switched off, so this object can no longer create a dialog.
  if (replaced != 0) cursorMode_ = true;
  return replaced != 0;
}

void CProcessProgress::BuildDispatchTable(ole::DispatchTable<CProcessProgress>& t) {
  using A = std::span<ole::Variant>;
  using P = CProcessProgress;
  // Each method writes its outcome into its last argument and succeeds.
  const auto answer = [](A a, std::size_t at, bool outcome) {
    // The index is that of the slot just after the inputs. CreateDlg has five inputs, so its
    // outcome goes to a[5]; with only five arguments passed, the outcome is dropped.
    if (a.size() > at) a[at] = Flag(outcome);
    return ole::Variant();
  };
  t.Method(
       "CreateDlg",
       [answer](P& p, A a) {
         ole::RequireArgs(a, 5);
         return answer(a, 5,
                       p.CreateDlg(a[0].ToText(), a[1].ToInt32(), a[2].ToInt32(), a[3].ToInt32(),
                                   a[4].ToBool()));
       },
       1)
      .Method(
          "Increment", [answer](P& p, A a) { return answer(a, 0, p.Increment()); }, 2)
      .Method(
          "SetStatusText",
          [answer](P& p, A a) {
            ole::RequireArgs(a, 1);
            return answer(a, 1, p.SetStatusText(a[0].ToText()));
          },
          3)
      .Method(
          "SetWaitCursor",
          [answer](P& p, A a) {
            ole::RequireArgs(a, 1);
            return answer(a, 1, p.SetWaitCursor(a[0].ToBool()));
          },
          4)
      .Method(
          "SetIncrement",
          [answer](P& p, A a) {
            ole::RequireArgs(a, 1);
            return answer(a, 1, p.SetIncrement(a[0].ToInt32()));
          },
          5)
      .Property(
          "CancelClicked", [](P& p, A) { return Flag(p.CancelClicked()); }, {}, 6)
      .Method(
          "Terminate",
          [](P& p, A) {
            p.Terminate();
            return ole::Variant();
          },
          7);
}

}  // namespace panely

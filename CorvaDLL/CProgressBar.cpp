/*
 * Drives a progress object that is made afresh for a dialog or a wait cursor and dropped
 * afterwards. held_ owns the object and progress_ points into it, so both are set and cleared
 * together, and a null progress_ means nothing is held. Caption, range, message and cancel button
 * wait in members until Show hands them over. Show, Hide and SetWaitCursor share the one object,
 * so starting one display ends the other; these three catch their failures and log them.
 */
#include "CProgressBar.h"

#include "Automation/ClassRegistry.h"
#include "CorvaDLL/CorvaStrings.h"
#include "KSEnums.h"
#include "mCorva.h"
#include "mGlobals.h"

namespace corva {
namespace {

void Log(std::int32_t type, std::int32_t row) { LogItem(type, LoadResString(row), ""); }
void LogError(std::int32_t row) { Log(KSLogTypeError, row); }
void LogWaypoint(std::int32_t row) { Log(KSLogTypeWaypoint, row); }


}  // namespace

// The waypoint is logged even when nothing was held.
CProgressBar::~CProgressBar() {
  Release();
  LogWaypoint(str::kTerminateProgressBar);
}

void CProgressBar::CreateProgress() {
  Release();
  ole::DispatchPtr object = ole::CreateObject(kProcessProgressClassId);
  // A null object also casts to null, so a missing object and one without the interface both raise
  // here. The members are filled only after this check, which leaves the bar empty on failure.
  auto* progress = dynamic_cast<IProcessProgress*>(object.get());
  if (!progress) ole::Raise(ole::rt::kTypeMismatch, "CProgressBar", "The progress object has no progress interface.");
  held_ = std::move(object);
  progress_ = progress;
}

void CProgressBar::Release() {
  // Cleared before the owner, so the pointer does not outlive its object.
  progress_ = nullptr;
  held_.reset();  // closes its dialog
}

// While an object is held the value itself is ignored: one step is made and CurValue keeps its old
// answer. After a start of 0, SetCurValue(40) asks for a single step, not for position 40.
void CProgressBar::SetCurValue(std::int32_t value) {
  if (!progress_) {
    startValue_ = value;
    return;
  }
  if (!progress_->Increment()) LogError(str::kCannotIncrement);
}

void CProgressBar::SetIncrementValue(std::int32_t value) {
  incrementValue_ = value;
  if (progress_ && !progress_->SetIncrement(value)) LogError(str::kCannotSetIncrement);
}

bool CProgressBar::CancelClicked() { return progress_ && progress_->CancelClicked(); }

void CProgressBar::Show() {
  try {
    if (progress_) {
      Release();
      LogWaypoint(str::kTerminateProgressBar);
    }
    CreateProgress();
    LogWaypoint(str::kStartProgressBar);
    // A failure here is only logged. The object stays held, so the status text is still tried, and
    // Increment and CancelClicked keep asking it until it is released.
    if (!progress_->CreateDlg(formCaption_, startValue_, maxValue_, incrementValue_, showCancelButton_)) {
      LogError(str::kCannotCreateWaitCursor);
    }
    if (!progress_->SetStatusText(message_)) LogError(str::kCannotSetStatusText);
  } catch (const std::exception&) {
    LogError(str::kUnableToShow);
  }
}

void CProgressBar::Increment() {
  if (wait_ || !progress_) return;
  if (!progress_->Increment()) LogError(str::kCannotIncrement);
}

void CProgressBar::Hide() {
  try {
    Release();
    LogWaypoint(str::kTerminateProgressBar);
  } catch (const std::exception&) {
    LogError(str::kCannotTerminateWaitCursor);
  }
}

void CProgressBar::SetWaitCursor(bool wait) {
  // Set before anything can fail, so Increment stays off until SetWaitCursor(false), even if the
  // wait cursor could not be made.
  wait_ = wait;
  try {
    if (wait) {
      CreateProgress();
      LogWaypoint(str::kStartWaitCursor);
      if (!progress_->SetWaitCursor(true)) LogError(str::kCannotCreateWaitCursor);
    } else {
      // Ending a wait cursor when no object is held raises into the catch below, so the caller
      // sees only a log entry.
      if (!progress_) ole::Raise(ole::rt::kObjectNotSet, "CProgressBar::SetWaitCursor");
      if (!progress_->SetWaitCursor(false)) LogError(str::kCannotTerminateWaitCursor);
      Release();
      LogWaypoint(str::kTerminateWaitCursor);
    }
  } catch (const std::exception&) {
    LogItem(KSLogTypeError, LoadResString(str::kUnableToShowWaitCursor) + (wait ? "TRUE" : "FALSE"), "");
  }
}

void CProgressBar::BuildDispatchTable(ole::DispatchTable<CProgressBar>& t) {
  using ole::Variant;
  t.Property(
       "CurValue", [](CProgressBar& self, auto) { return Variant(self.CurValue()); },
       [](CProgressBar& self, auto, const Variant& v) { self.SetCurValue(v.ToInt32()); })
      .Property(
          "IncrementValue", [](CProgressBar& self, auto) { return Variant(self.IncrementValue()); },
          [](CProgressBar& self, auto, const Variant& v) { self.SetIncrementValue(v.ToInt32()); })
      .Property(
          "MaxValue", [](CProgressBar& self, auto) { return Variant(self.MaxValue()); },
          [](CProgressBar& self, auto, const Variant& v) { self.SetMaxValue(v.ToInt32()); })
      .Property(
          "FormCaption", [](CProgressBar& self, auto) { return Variant(self.FormCaption()); },
          [](CProgressBar& self, auto, const Variant& v) { self.SetFormCaption(v.ToString()); })
      .Property(
          "Message", [](CProgressBar& self, auto) { return Variant(self.Message()); },
          [](CProgressBar& self, auto, const Variant& v) { self.SetMessage(v.ToString()); })
      .Property("ShowCancelButton", {}, [](CProgressBar& self, auto, const Variant& v) { self.SetShowCancelButton(v.ToBool()); })
      .Property("CancelClicked", [](CProgressBar& self, auto) { return Variant(self.CancelClicked()); })
      .Method("Show", [](CProgressBar& self, auto) { self.Show(); return Variant(); })
      .Method("Increment", [](CProgressBar& self, auto) { self.Increment(); return Variant(); })
      .Method("Hide", [](CProgressBar& self, auto) { self.Hide(); return Variant(); })
      .Method("SetWaitCursor", [](CProgressBar& self, std::span<Variant> a) {
        ole::RequireArgs(a, 1);
        self.SetWaitCursor(a[0].ToBool());
        return Variant();
      });
}

}  // namespace corva

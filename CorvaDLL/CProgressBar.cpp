#include "CProgressBar.h"

#include "Automation/ClassRegistry.h"
#include "KSEnums.h"
#include "mCorva.h"
#include "mGlobals.h"

namespace corva {
namespace {

void Log(std::int32_t type, std::int32_t row) { LogItem(type, LoadResString(row), ""); }
void LogError(std::int32_t row) { Log(KSLogTypeError, row); }
void LogWaypoint(std::int32_t row) { Log(KSLogTypeWaypoint, row); }

constexpr std::int32_t kCannotIncrement = 1311;
constexpr std::int32_t kCannotSetIncrement = 1312;
constexpr std::int32_t kCannotCreateWaitCursor = 1313;
constexpr std::int32_t kCannotSetStatusText = 1314;
constexpr std::int32_t kCannotTerminateWaitCursor = 1315;
constexpr std::int32_t kUnableToShow = 1317;
constexpr std::int32_t kUnableToShowWaitCursor = 1318;
constexpr std::int32_t kStartProgressBar = 1320;
constexpr std::int32_t kTerminateProgressBar = 1321;
constexpr std::int32_t kStartWaitCursor = 1322;
constexpr std::int32_t kTerminateWaitCursor = 1323;

}  // namespace

CProgressBar::~CProgressBar() {
  Release();
  LogWaypoint(kTerminateProgressBar);
}

void CProgressBar::CreateProgress() {
  Release();
  ole::DispatchPtr object = ole::CreateObject(kProcessProgressClassId);
  auto* progress = dynamic_cast<IProcessProgress*>(object.get());
  if (!progress) ole::Raise(ole::rt::kTypeMismatch, "CProgressBar", "The progress object has no progress interface.");
  held_ = std::move(object);
  progress_ = progress;
}

void CProgressBar::Release() {
  progress_ = nullptr;
  held_.reset();  // closes its dialog
}

void CProgressBar::SetCurValue(std::int32_t value) {
  if (!progress_) {
    startValue_ = value;
    return;
  }
  if (!progress_->Increment()) LogError(kCannotIncrement);
}

void CProgressBar::SetIncrementValue(std::int32_t value) {
  incrementValue_ = value;
  if (progress_ && !progress_->SetIncrement(value)) LogError(kCannotSetIncrement);
}

bool CProgressBar::CancelClicked() { return progress_ && progress_->CancelClicked(); }

void CProgressBar::Show() {
  try {
    if (progress_) {
      Release();
      LogWaypoint(kTerminateProgressBar);
    }
    CreateProgress();
    LogWaypoint(kStartProgressBar);
    if (!progress_->CreateDlg(formCaption_, startValue_, maxValue_, incrementValue_, showCancelButton_)) {
      LogError(kCannotCreateWaitCursor);
    }
    if (!progress_->SetStatusText(message_)) LogError(kCannotSetStatusText);
  } catch (const std::exception&) {
    LogError(kUnableToShow);
  }
}

void CProgressBar::Increment() {
  if (wait_ || !progress_) return;
  if (!progress_->Increment()) LogError(kCannotIncrement);
}

void CProgressBar::Hide() {
  try {
    Release();
    LogWaypoint(kTerminateProgressBar);
  } catch (const std::exception&) {
    LogError(kCannotTerminateWaitCursor);
  }
}

void CProgressBar::SetWaitCursor(bool wait) {
  wait_ = wait;
  try {
    if (wait) {
      CreateProgress();
      LogWaypoint(kStartWaitCursor);
      if (!progress_->SetWaitCursor(true)) LogError(kCannotCreateWaitCursor);
    } else {
      if (!progress_) ole::Raise(ole::rt::kObjectNotSet, "CProgressBar::SetWaitCursor");
      if (!progress_->SetWaitCursor(false)) LogError(kCannotTerminateWaitCursor);
      Release();
      LogWaypoint(kTerminateWaitCursor);
    }
  } catch (const std::exception&) {
    LogItem(KSLogTypeError, LoadResString(kUnableToShowWaitCursor) + (wait ? "TRUE" : "FALSE"), "");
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

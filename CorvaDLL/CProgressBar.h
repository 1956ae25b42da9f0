// CProgressBar: the one progress display and wait cursor of the system.
// It draws nothing itself: each time it is shown it makes a fresh progress
// object of the user-interface library (IProcessProgress, created by class
// id) and drives it; releasing that object closes its dialog. Failures are
// logged through CProcessGlobals::LogItem and the call returns normally.
//
// A caller sets FormCaption, Message, MaxValue (and CurValue, IncrementValue,
// ShowCancelButton), calls Show, Increment once per unit of work (asking
// CancelClicked where cancelling is offered), then Hide.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Automation/Dispatch.h"
#include "IProcessProgress.h"

namespace corva {

class CProgressBar : public ole::Dispatchable<CProgressBar> {
 public:
  CProgressBar() = default;
  ~CProgressBar() override;
  CProgressBar(const CProgressBar&) = delete;
  CProgressBar& operator=(const CProgressBar&) = delete;

  // Nothing shown: the start of the next Show's range. Shown: one step.
  void SetCurValue(std::int32_t value);
  std::int32_t CurValue() const { return startValue_; }
  void SetIncrementValue(std::int32_t value);
  std::int32_t IncrementValue() const { return incrementValue_; }
  void SetMaxValue(std::int32_t value) { maxValue_ = value; }
  std::int32_t MaxValue() const { return maxValue_; }
  void SetFormCaption(std::string caption) { formCaption_ = std::move(caption); }
  std::string FormCaption() const { return formCaption_; }
  // Used by the next Show; a change while shown does not change the dialog.
  void SetMessage(std::string message) { message_ = std::move(message); }
  std::string Message() const { return message_; }
  void SetShowCancelButton(bool show) { showCancelButton_ = show; }
  bool CancelClicked();

  void Show();
  void Increment();
  void Hide();
  void SetWaitCursor(bool wait);

  std::string TypeName() const override { return "CProgressBar"; }
  static void BuildDispatchTable(ole::DispatchTable<CProgressBar>& t);

 private:
  // A new progress object of the user-interface library; raises when it cannot be made.
  void CreateProgress();
  void Release();

  std::int32_t startValue_ = 0;
  std::int32_t incrementValue_ = 1;
  std::int32_t maxValue_ = 0;
  std::string formCaption_;
  std::string message_;
  bool showCancelButton_ = false;
  bool wait_ = false;
  ole::DispatchPtr held_;                // the user-interface object, owned
  IProcessProgress* progress_ = nullptr;  // its progress interface
};

}  // namespace corva

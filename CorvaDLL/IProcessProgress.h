// IProcessProgress: the progress dialog of the user-interface library
// (CProcessProgress, class id kProcessProgressClassId) as CProgressBar drives
// it. The user-interface library implements this interface; the core creates
// a fresh object by class id for every dialog or wait cursor it shows, takes
// the interface with dynamic_cast, and releases the object to close the
// dialog. Every member answers its outcome and never raises.
#pragma once

#include <cstdint>
#include <string>

namespace corva {

inline constexpr const char* kProcessProgressClassId = "{FFAEC08A-0902-11D3-AEA0-00C04F8A0CD5}";

class IProcessProgress {
 public:
  virtual ~IProcessProgress() = default;

  // Shows the dialog with a range lower..upper (upper 0 means 100), a step
  // (0 leaves the step) and, when cancelButton, a Cancel button.
  virtual bool CreateDlg(const std::string& caption, std::int32_t lower, std::int32_t upper,
                         std::int32_t increment, bool cancelButton) = 0;
  // Advances the bar by one step.
  virtual bool Increment() = 0;
  virtual bool SetStatusText(const std::string& statusText) = 0;
  // Shows (true) or removes (false) the wait cursor.
  virtual bool SetWaitCursor(bool wait) = 0;
  virtual bool SetIncrement(std::int32_t increment) = 0;
  // Whether Cancel was pressed since the last question; clears the mark.
  virtual bool CancelClicked() = 0;
  virtual bool Terminate() = 0;
};

}  // namespace corva

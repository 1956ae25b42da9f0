// CTab: the Set Tab Order command: reads the tab order of the datasheet the host's
// current document shows and shows the Set Tab Order dialog, which calls it
// back on OK and Cancel.
//
// Declared for the command client; its own subsystem builds it. Until then
// every operation raises the error of a class not built yet.
#pragma once

namespace formbay {

class CTab {
 public:
  virtual ~CTab();
  virtual void LaunchTabOrder();
  // The dialog's OK.
  virtual void SaveTabOrder();
  // The dialog's Cancel.
  virtual void CleanCancel();
};

}  // namespace formbay

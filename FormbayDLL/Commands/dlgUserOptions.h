// dlgUserOptions: the User Options dialog.
//
// Declared for the command client; its own subsystem builds it. Until then
// every operation raises the error of a class not built yet.
#pragma once

#include "Forms/Form.h"

namespace formbay {

class dlgUserOptions : public forms::Form {
 public:
  dlgUserOptions() : Form("dlgUserOptions") {}
  virtual void LaunchDialog();
};

}  // namespace formbay

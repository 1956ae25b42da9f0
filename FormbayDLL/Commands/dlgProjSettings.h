// dlgProjSettings: the Tag Settings dialog.
//
// Declared for the command client; its own subsystem builds it. Until then
// every operation raises the error of a class not built yet.
#pragma once

#include "Forms/Form.h"

namespace formbay {

class dlgProjSettings : public forms::Form {
 public:
  dlgProjSettings() : Form("dlgProjSettings") {}
  virtual void LaunchDialog();
};

}  // namespace formbay

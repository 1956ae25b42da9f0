// dlgCustSU: the System of Units dialog.
//
// Declared for the command client; its own subsystem builds it. Until then
// every operation raises the error of a class not built yet.
#pragma once

#include "Forms/Form.h"

namespace formbay {

class dlgCustSU : public forms::Form {
 public:
  dlgCustSU() : Form("dlgCustSU") {}
  // Shows the form modally.
  virtual void ShowModal();
};

}  // namespace formbay

// dlgGenerateList: the Generate List dialog: writes a list into a drawing, a text file or a
// workbook.
//
// Declared for the command client; its own subsystem builds it. Until then
// every operation raises the error of a class not built yet.
#pragma once

#include "Forms/Form.h"

namespace formbay {

class dlgGenerateList : public forms::Form {
 public:
  dlgGenerateList() : Form("dlgGenerateList") {}
  // Shows the form modally.
  virtual void ShowModal();
};

}  // namespace formbay

// dlgCustDSCategorize: the Categorize Datasheets dialog; after OK it saves the categories and,
// unless only new datasheets were shown, refreshes the Project Explorer.
//
// Declared for the command client; its own subsystem builds it. Until then
// every operation raises the error of a class not built yet.
#pragma once

#include "Forms/Form.h"

namespace formbay {

class dlgCustDSCategorize : public forms::Form {
 public:
  dlgCustDSCategorize() : Form("dlgCustDSCategorize") {}
  // Shows the dialog modally.
  virtual void ShowDialog(bool showNewDSOnly);
};

}  // namespace formbay

// dlgMigrateShape: the "Migrating Shape" notice, shown modeless while a shape of the previous
// version is migrated; its check box "&Do not show me this message again."
// sets DialogsContext.MigrateNoticeOff.
//
// Declared for the command client; its own subsystem builds it. Until then
// every operation raises the error of a class not built yet.
#pragma once

#include "Forms/Form.h"

namespace formbay {

class dlgMigrateShape : public forms::Form {
 public:
  dlgMigrateShape() : Form("dlgMigrateShape") {}
  // Shows the notice without waiting for it.
  virtual void ShowModeless();
};

}  // namespace formbay

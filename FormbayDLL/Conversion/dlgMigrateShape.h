// dlgMigrateShape: the "Migrating Shape" notice, shown modeless when a shape
// of the previous version is dropped on a drawing (the migration runs while
// it is on screen). It tells the user to convert the old stencil with the
// Shape Conversion Wizard; Ok with "&Do not show me this message again."
// ticked sets MigrationNotices.Off. Ok hides the notice.
#pragma once

#include "Forms/Core/Form.h"
#include "Forms/Common/Picture.h"
#include "FormbayDLL/Common/DialogsPart.h"

namespace formbay {

class dlgMigrateShape : public forms::Form, public DialogsPart {
 public:
  explicit dlgMigrateShape(DialogsContextRef context)
      : Form("dlgMigrateShape"), DialogsPart(std::move(context)) {}
  // Shows the notice without waiting for it. The library keeps the notice
  // until it ends, so that it stays on screen after the command returned.
  virtual void ShowModeless();

  // Bitmap 103: a sign in the left margin, 36 x 36 pixels in 16 colours.
  static forms::Picture NoticePicture();

 protected:
  void Build() override;
  void Form_Load() override;
  void Form_Paint() override;

 private:
  void cmdOK_Click();
};

}  // namespace formbay

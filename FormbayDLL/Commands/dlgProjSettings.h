// dlgProjSettings: the Tag Settings dialog: whether the project generates
// intelligent tags from the datasheets' tag formats and whether the tag
// numbers of deleted components are used again. The project's third
// setting, whether display units may be changed, is written back unchanged.
#pragma once

#include "Forms/Core/Form.h"
#include "FormbayDLL/Common/DialogsPart.h"

namespace formbay {

class dlgProjSettings : public forms::Form, public DialogsPart {
 public:
  explicit dlgProjSettings(DialogsContextRef context)
      : Form("dlgProjSettings"), DialogsPart(std::move(context)) {}
  // Fills the dialog from the project, shows it and stores the settings after OK.
  virtual void LaunchDialog();

 protected:
  void Build() override;
  void Form_Load() override;
  void Form_Activate() override;
  void Form_QueryUnload(bool& cancel, std::int16_t unloadMode) override;

 private:
  void LoadSettings();
  void SaveSettings();

  bool cancelled_ = true;
  bool cautionShown_ = false;
  bool loading_ = false;
  bool changeDisplayUnits_ = false;
};

}  // namespace formbay

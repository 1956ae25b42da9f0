// dlgUserOptions: the User Options dialog: the minimum distances pipeline
// layout keeps (stored in inches, shown in inches or millimetres), the
// action of a double click on a component, whether TAB and ENTER move
// between datasheet fields, and two automatic corrections.
#pragma once

#include <cstdint>

#include "Forms/Core/Form.h"
#include "FormbayDLL/Common/DialogsPart.h"

namespace formbay {

class dlgUserOptions : public forms::Form, public DialogsPart {
 public:
  explicit dlgUserOptions(DialogsContextRef context)
      : Form("dlgUserOptions"), DialogsPart(std::move(context)) {}
  // Fills the dialog from the options, shows it and stores them after OK.
  virtual void LaunchDialog();

 protected:
  void Build() override;
  void Form_Load() override;
  void Form_QueryUnload(bool& cancel, std::int16_t unloadMode) override;

 private:
  void LoadOptions();
  void SaveOptions();
  void ShowTab(std::int32_t tab);
  // A distance box whose text is no number: the message, and false.
  bool CheckDistance(const char* box);
  std::int32_t HelpTopic() const;

  bool cancelled_ = true;
};

}  // namespace formbay

// dlgCustExistForm: the Customize Existing Form dialog: the category (for
// datasheets) and the form's name. OK refuses a blank name, then hands the
// choice to its driver; Cancel, Esc and the close box leave choosing nothing.
#pragma once

#include <cstdint>
#include <string>

#include "Forms/Core/Form.h"
#include "FormbayDLL/Common/DialogsPart.h"

namespace formbay {

class IExistFormDriver;

class dlgCustExistForm : public forms::Form, public DialogsPart {
 public:
  explicit dlgCustExistForm(DialogsContextRef context)
      : Form("dlgCustExistForm"), DialogsPart(std::move(context)) {}

  // Keeps the driver and shows the form modally.
  void StartUp(IExistFormDriver* driver);
  // Also the form's help context.
  void HelpTopicID(std::int32_t topic);
  // The layout with or without the category row.
  void Layout(bool categoryRow);

 protected:
  void Build() override;
  void Form_Load() override;

 private:
  void cmbCategory_Click();
  void cmdOK_Click();

  IExistFormDriver* driver_ = nullptr;  // the driver, which outlives the shown form
  std::int32_t helpTopic_ = 0;
  std::string blankNameText_;  // 8613
};

}  // namespace formbay

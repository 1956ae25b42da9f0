// dlgCustNewForm: the New Form dialog: the new document's name, the form it
// is based on ("None" first) and, for a datasheet, its category. OK hands the
// values to its driver, which checks them and makes the document; Cancel, Esc
// and the close box leave without making anything.
#pragma once

#include <cstdint>

#include "Forms/Core/Form.h"
#include "FormbayDLL/Common/DialogsPart.h"

namespace formbay {

class INewFormDriver;

class dlgCustNewForm : public forms::Form, public DialogsPart {
 public:
  explicit dlgCustNewForm(DialogsContextRef context)
      : Form("dlgCustNewForm"), DialogsPart(std::move(context)) {}

  // Keeps the driver, sets its FormCancel and shows the form modally.
  void StartUp(INewFormDriver* driver);
  // Also the form's help context.
  void HelpTopicID(std::int32_t topic);
  // The layout of a kind: the form's height, the buttons' top and whether the category row shows.
  void Layout(std::int32_t height, std::int32_t buttonsTop, bool categoryRow);

 protected:
  void Build() override;
  void Form_Load() override;

 private:
  void cmdOK_Click();

  INewFormDriver* driver_ = nullptr;  // the driver, which outlives the shown form
  std::int32_t helpTopic_ = 0;
};

}  // namespace formbay

// dlgChooseFields: the Choose Fields form: a category list ("All" first), the
// datasheets of the category and the fields of the datasheet. A fixed
// category or datasheet shows as a sunken label instead of its list; the
// labels always hold the current category and datasheet, the lists below
// them are filled from the labels, and the choice is read from them. Picking
// another category or datasheet leaves the lists below it unchosen, and OK
// refuses until a field is chosen. Cancel and the close box cancel.
#pragma once

#include <cstdint>
#include <string>

#include "Forms/Core/Form.h"
#include "FormbayDLL/Common/DialogsPart.h"

namespace formbay {

class dlgChooseFields : public forms::Form, public DialogsPart {
 public:
  explicit dlgChooseFields(DialogsContextRef context)
      : Form("dlgChooseFields"), DialogsPart(std::move(context)) {}

  bool CancelStatus() const { return cancelled_; }
  // Also the form's help context.
  void HelpTopicID(std::int32_t topic);
  bool AddNoneField = false;  // "None" is the first field entry

  // The lists of the current category and datasheet, as a pick fills them.
  void FillDatasheets();
  void FillFields();

 protected:
  void Build() override;
  void Form_Load() override;
  void Form_QueryUnload(bool& cancel, std::int16_t unloadMode) override;

 private:
  void cmbCategory_Click();
  void cmbDatasheet_Click();
  void cmdOK_Click();
  void cmdCancel_Click();

  bool cancelled_ = false;
  std::int32_t helpTopic_ = 0;
};

}  // namespace formbay

// cChooseFields: the Choose Fields dialog's driver. A caller presets a
// category, a datasheet of it and a field, says which of the first two the
// user may change, sets the caption and help topic, calls ShowForm once and
// then reads CancelStatus ("True" when the user cancelled) and the choice:
// Field, Datasheet and Category ("All" when the user did not narrow the
// datasheets to one category). Cancelled, they keep their preset values.
#pragma once

#include <cstdint>
#include <string>
#include "FormbayDLL/Common/DialogsPart.h"

namespace formbay {

class dlgChooseFields;

class cChooseFields : public DialogsPart {
 public:
  using DialogsPart::DialogsPart;
  virtual ~cChooseFields();

  std::int32_t HelpTopicID() const { return helpTopicID_; }
  void SetHelpTopicID(std::int32_t value) { helpTopicID_ = value; }
  const std::string& Datasheet() const { return datasheet_; }
  void SetDatasheet(std::string value) { datasheet_ = std::move(value); }
  // "True" when the user cancelled, else "False".
  const std::string& CancelStatus() const { return cancelStatus_; }
  void SetCancelStatus(std::string value) { cancelStatus_ = std::move(value); }
  // A fixed datasheet is shown, not offered; its category is then fixed too.
  bool FixDatasheet() const { return fixDatasheet_; }
  void SetFixDatasheet(bool value);
  const std::string& Category() const { return category_; }
  void SetCategory(std::string value) { category_ = std::move(value); }
  // A free category frees the datasheet too.
  bool FixCategory() const { return fixCategory_; }
  void SetFixCategory(bool value);
  const std::string& Field() const { return field_; }
  void SetField(std::string value) { field_ = std::move(value); }
  const std::string& FormCaption() const { return formCaption_; }
  void SetFormCaption(std::string value) { formCaption_ = std::move(value); }
  // Offers "None" as the first field.
  bool AddNoneField() const { return addNoneField_; }
  void SetAddNoneField(bool value) { addNoneField_ = value; }
  // After OK: the field chosen is "None".
  bool NoneFieldChosen() const { return noneFieldChosen_; }
  void SetNoneFieldChosen(bool value) { noneFieldChosen_ = value; }

  // Shows the dialog modally and collects the choice.
  virtual void ShowForm();

 private:
  void FillDialog(dlgChooseFields& dialog) const;

  std::int32_t helpTopicID_ = 0;
  std::string datasheet_;
  std::string cancelStatus_ = "False";
  bool fixDatasheet_ = false;
  std::string category_;
  bool fixCategory_ = false;
  std::string field_;
  std::string formCaption_;
  bool addNoneField_ = false;
  bool noneFieldChosen_ = false;
};

}  // namespace formbay

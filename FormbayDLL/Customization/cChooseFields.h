// cChooseFields: the Choose Fields dialog: a category, a datasheet of it and a field, each
// preset and each list fixed or free. Afterwards CancelStatus is "True"
// when the user cancelled, and Field and Datasheet hold the choice
// (unchanged when cancelled).
//
// Declared for the command client; its own subsystem builds it. Until then
// every operation raises the error of a class not built yet.
#pragma once

#include <cstdint>
#include <string>

namespace formbay {

class cChooseFields {
 public:
  virtual ~cChooseFields();
  bool FixCategory() const { return fixCategory_; }
  void SetFixCategory(bool value) { fixCategory_ = value; }
  const std::string& Category() const { return category_; }
  void SetCategory(std::string value) { category_ = std::move(value); }
  bool FixDatasheet() const { return fixDatasheet_; }
  void SetFixDatasheet(bool value) { fixDatasheet_ = value; }
  const std::string& Datasheet() const { return datasheet_; }
  void SetDatasheet(std::string value) { datasheet_ = std::move(value); }
  const std::string& Field() const { return field_; }
  void SetField(std::string value) { field_ = std::move(value); }
  const std::string& FormCaption() const { return formCaption_; }
  void SetFormCaption(std::string value) { formCaption_ = std::move(value); }
  std::int32_t HelpTopicID() const { return helpTopicID_; }
  void SetHelpTopicID(std::int32_t value) { helpTopicID_ = value; }
  const std::string& CancelStatus() const {
    return cancelStatus_;
  }  // "True" when the user cancelled
  void SetCancelStatus(std::string value) { cancelStatus_ = std::move(value); }

  // Shows the dialog modally.
  virtual void ShowForm();

 private:
  bool fixCategory_ = false;
  std::string category_;
  bool fixDatasheet_ = false;
  std::string datasheet_;
  std::string field_;
  std::string formCaption_;
  std::int32_t helpTopicID_ = 0;
  std::string cancelStatus_;
};

}  // namespace formbay

// cDatasheet: datasheet documents: its data half opens a datasheet document for a
// component, moves it between the components of its navigation record,
// saves and prints it; its builder half (form customization) shows the
// Datasheet Builder field editor on a datasheet document.
//
// Declared for the command client; its own subsystem builds it. Until then
// every operation raises the error of a class not built yet.
#pragma once

#include <cstdint>
#include <string>

namespace formbay {

class cDatasheet {
 public:
  virtual ~cDatasheet();
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string value) { caption_ = std::move(value); }
  const std::string& DSName() const { return dSName_; }
  void SetDSName(std::string value) { dSName_ = std::move(value); }
  const std::string& FieldName() const { return fieldName_; }
  void SetFieldName(std::string value) { fieldName_ = std::move(value); }
  std::int32_t DSEditMode() const { return dSEditMode_; }  // 0 add fields, 1 edit one field
  void SetDSEditMode(std::int32_t value) { dSEditMode_ = value; }
  std::int32_t FieldType() const { return fieldType_; }  // control type of the field edited
  void SetFieldType(std::int32_t value) { fieldType_ = value; }

  // Opens the datasheet document in run mode for a component; ("0", "0")
  // takes the primary selected component, a full path with GUID "0" the
  // project-information record.
  virtual void OpenDatasheet(const std::string& datasheet, const std::string& guid);
  // Saves the listed field shapes and moves to the component the navigation
  // text names (or to the given GUID).
  virtual void NextDatasheet(const std::string& navigation, const std::string& nextGuid);
  // Saves the changed fields and drops the navigation record.
  virtual void CloseDatasheet(const std::string& navigation);
  // Registers the window's navigation record and tells the navigator.
  virtual void AddNavigationRecord();
  // Prints the datasheet document once per component.
  virtual void PrintDatasheets(const std::string& datasheet);
  // PrintDatasheets for every datasheet of the category.
  virtual void PrintCategoryDatasheets(const std::string& category);
  // Shows the Datasheet Builder field editor (the builder half).
  virtual void ShowForm();

 private:
  std::string caption_;
  std::string dSName_;
  std::string fieldName_;
  std::int32_t dSEditMode_ = 0;
  std::int32_t fieldType_ = 0;
};

}  // namespace formbay

// cDatasheet: datasheet documents: its data half opens a datasheet document for a
// component, moves it between the components of its navigation record,
// saves and prints it; its builder half (form customization) shows the
// Datasheet Builder field editor on a datasheet document.
//
// Declared for the command client; its own subsystem builds it. Until then
// every operation but GetIndex raises the error of a class not built yet.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace ledgery {
class cFieldInfo;
}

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

  // The position (from 0) of the first entry of a value list equal to the
  // item (compared exactly); the list is split at the delimiter, or at ";"
  // (its older form) when the delimiter does not occur; -1 when absent.
  static std::int16_t GetIndex(std::string_view list, std::string_view item, std::string_view delimiter);

  // Field definitions (the builder half).
  // Gives the field of DSName a new name with the record: the new field
  // added, the values copied, the tag format rewritten and only then the old
  // field deleted. When a step fails the earlier ones are undone in reverse
  // and the error is raised again: the old field, its values and its tag
  // format stay as they were.
  void RenameField(const std::string& oldName, const std::string& newName,
                   const std::shared_ptr<ledgery::cFieldInfo>& record);
  // Replaces the field's tokens (and its name among the counter fields) in
  // the datasheet's tag format and stores it when it named the field;
  // answers whether it was stored.
  static bool RenameFieldInTagFormat(const std::string& datasheet, const std::string& oldName,
                                     const std::string& newName);
  // The tag format with the field's tokens "[" name "]", found without
  // regard to case from left to right, and its counter field renamed; found
  // tells whether it named the field.
  static std::string RenamedTagFormat(std::string_view tagFormat, std::string_view oldName,
                                      std::string_view newName, bool& found);
  // Deletes the field of DSName with its values; a failure is shown.
  void DeleteDS(const std::string& fieldName);

  // Field shapes (the builder half).
  // The master of the stencil "Datasheet.kxs" a field's shape is placed
  // from: by its control type, display unit and label.
  static std::string MasterName(const ledgery::cFieldInfo& record);
  // Whether a check box's default value is checked: True in any letter case
  // or a number other than 0; False or 0 is not; any other text raises 13.
  static bool ReadsAsTrue(std::string_view defaultValue);

 private:
  std::string caption_;
  std::string dSName_;
  std::string fieldName_;
  std::int32_t dSEditMode_ = 0;
  std::int32_t fieldType_ = 0;
};

}  // namespace formbay

// DatasheetDefinitions: the DSInfo row of each datasheet (its category and
// tag format) and the DSFieldInfo row of each field, read into the project's
// model and changed when a user edits a datasheet, and the cached
// definitions (cDatasheetInfo) of the open project's datasheets. The members
// are CLedgery's (CLedgery.h tells what each answers).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Automation/AutomationError.h"
#include "LedgeryDLL/Data/cFields.h"
#include "LedgeryDLL/Database/LedgeryMembers.h"

namespace ledgery {

class DatasheetDefinitions : public LedgeryMembers {
 public:
  using LedgeryMembers::LedgeryMembers;

  [[nodiscard]] bool DBGetFieldInfo(std::string_view datasheet, cFieldsPtr& fields);
  [[nodiscard]] bool DBGetFieldList(std::int32_t filter, std::string_view datasheet,
                                    ole::CollectionPtr& fieldNames);
  [[nodiscard]] bool DBGetCategoryList(ole::CollectionPtr& categories);
  [[nodiscard]] bool DBGetDSByCat(std::string_view category, ole::CollectionPtr& datasheets);
  [[nodiscard]] bool DBAddDatasheet(std::string_view datasheet, std::string_view category);
  [[nodiscard]] bool DBAddField(std::string_view datasheet, std::string_view fieldName,
                                const cFieldInfo& fieldInfo);
  [[nodiscard]] bool DBCopyBaseDatasheet(std::string_view newName, std::string_view oldName,
                                         std::string_view category);
  [[nodiscard]] bool DBDeleteCategories(const ole::Collection& categoryNames);
  [[nodiscard]] bool DBDeleteField(std::string_view datasheet, std::string_view fieldName);
  [[nodiscard]] bool DBUpdateCategory(std::string_view datasheet, std::string_view category);
  [[nodiscard]] bool DBUpdateFieldInfo(std::string_view datasheet, std::string_view fieldName,
                                       const cFieldInfo& fieldInfo);
  [[nodiscard]] bool DBValidateFieldName(std::string_view datasheet, const ole::Variant& fieldName,
                                         ole::ErrorNumber& errorCode);
  std::string DBGetProjInfoName();

  // A fresh definition of a datasheet, and one kept under its name in place
  // of a stale one of that name.
  cDatasheetInfoPtr NewDatasheetInfo(std::string_view datasheet, bool projInfo);
  void KeepDatasheetInfo(const cDatasheetInfoPtr& info);

 private:
  void InsertFieldInfo(std::string_view datasheet, std::string_view fieldName,
                       const cFieldInfo& fieldInfo);
  // Rows of DSInfo of a category: their count and the DatasheetName of the first.
  std::int16_t CategoryRows(std::string_view category, ole::Variant& firstDatasheet);
  void InsertPlaceholder(std::string_view category);
};

}  // namespace ledgery

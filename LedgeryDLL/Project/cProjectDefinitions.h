// cProjectDefinitions: the open project's model of its datasheet
// definitions: the categories in order, the datasheets filed under each,
// each datasheet's field definitions, and the project-information datasheet
// kept apart from the categories. Names compare without regard to letter
// case. The model hands out its own records, not copies.
//
// Each changing operation checks the model, lets the database make the
// change and only then changes the model, so the two never part: a change
// the database refuses fails with the operation's message and leaves the
// model as it was. Field lists and field-name checks are answered by the
// database itself.
//
// The operations are cProject's; failures are raised as cProject's errors.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Automation/Variant.h"
#include "LedgeryDLL/Data/cCategories.h"
#include "LedgeryDLL/Data/cDatasheetInfo.h"

namespace ledgery {

class LedgeryContext;

class cProjectDefinitions {
 public:
  // The definitions are read and written through the database object of
  // the library's context.
  explicit cProjectDefinitions(std::weak_ptr<LedgeryContext> context)
      : context_(std::move(context)) {}

  // Fills the model from the database; a list the database cannot give fails.
  void Load();
  void Release();

  std::vector<std::string> GetCategoryList();
  std::string GetCategory(std::string_view datasheet);
  std::vector<std::string> GetDSByCat(std::string_view category);
  std::vector<std::string> GetDatasheetList();
  std::vector<std::string> GetFieldList(std::int32_t filter, std::string_view datasheet);
  std::vector<cFieldInfoPtr> GetFieldInfo(std::string_view datasheet,
                                          const std::vector<std::string>& fieldNames);

  bool AddDatasheet(std::string_view datasheet, std::string_view category);
  bool AddField(std::string_view datasheet, std::string_view fieldName,
                const cFieldInfoPtr& fieldInfo);
  bool CopyBaseDatasheet(std::string_view newDatasheet, std::string_view oldDatasheet,
                         std::string_view category);
  // The variant holds an ordered collection of category names.
  bool DeleteCategories(const ole::Variant& categoryNames);
  bool DeleteField(std::string_view datasheet, std::string_view fieldName);
  bool UpdateFieldInfo(std::string_view datasheet, std::string_view fieldName,
                       const cFieldInfoPtr& fieldInfo);
  bool ValidateFieldName(std::string_view datasheet, std::string_view fieldName);
  bool VerifyFieldName(std::string_view fieldName, std::string_view datasheet);
  bool UpdateCategory(std::string_view datasheet, std::string_view category);

  // A datasheet form left the project: its datasheet leaves its category.
  void ForgetDatasheet(std::string_view datasheet);
  // A datasheet or project-information form was saved under a new name,
  // which the database gave its datasheet too.
  void RenameDatasheet(std::string_view oldName, std::string_view newName, bool projectInformation);

  const cDatasheetInfoPtr& ProjectInfoDatasheet() const { return projectInfo_; }
  const cCategoriesPtr& CategoryModel() const { return categories_; }

 private:
  LedgeryContext& Context() const;

  std::weak_ptr<LedgeryContext> context_;
  cCategories& Categories() const;
  // The first datasheet of that name, categories and datasheets in order;
  // its category in `category` when asked for.
  cDatasheetInfoPtr FindDatasheet(std::string_view datasheet,
                                  cCategoryPtr* category = nullptr) const;
  // The project-information datasheet when the name is its own, else FindDatasheet.
  cDatasheetInfoPtr FindWithProjectInfo(std::string_view datasheet) const;
  bool IsProjectInfo(std::string_view datasheet) const;
  void DropCategoryIfGone(const cCategoryPtr& category);
  // The fields the database holds for a datasheet.
  cFieldsPtr LoadFields(std::string_view datasheet) const;

  cCategoriesPtr categories_;      // none before a project is loaded
  cDatasheetInfoPtr projectInfo_;  // the project-information datasheet
};

}  // namespace ledgery

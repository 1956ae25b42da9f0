// cDatasheetInfo: one datasheet's record in the definition model, and the
// cache of what writing its component records needs, loaded on first use:
// the field names and definitions, the column and value lists that give a
// new record its defaults, the required columns, the status of a new
// component, the run-time tag expression and the category. After a
// definition changes, UpdateDatasheet or UpdateCategory marks the cache
// stale and the next read loads it again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Automation/Collection.h"
#include "Automation/Dispatch.h"
#include "LedgeryDLL/Data/CTagExpression.h"
#include "LedgeryDLL/Data/cFields.h"

namespace ledgery {

class LedgeryContext;

class cDatasheetInfo : public ole::Dispatchable<cDatasheetInfo> {
 public:
  // The definition reads the project and the tag format through the
  // library's context when it is first read.
  explicit cDatasheetInfo(std::weak_ptr<LedgeryContext> context) : context_(std::move(context)) {}

  // The field definitions the project keeps for this datasheet.
  const cFieldsPtr& Fields() const { return fields_; }
  void SetFields(cFieldsPtr fields) { fields_ = std::move(fields); }
  bool IsProjInfo() const { return isProjInfo_; }
  void SetIsProjInfo(bool projInfo) { isProjInfo_ = projInfo; }
  const std::string& DatasheetName() const { return datasheetName_; }
  void SetDatasheetName(std::string_view name) { datasheetName_ = name; }

  // Loaded on first read. Every field name keyed by itself, in the order
  // the project lists them; and their definitions keyed by field name.
  const ole::CollectionPtr& colFieldList();
  const cFieldsPtr& colFieldInfo();
  // Quoted column names of every field, each followed by ",".
  const std::string& DefaultFieldQuery();
  // Each field's default as a text literal, each followed by ",".
  const std::string& DefaultValueQuery();
  // Quoted column names of the required fields, separated by ",".
  const std::string& RequiredFieldQuery();
  std::int16_t RequiredFieldCount();
  // The same columns' names as the field list gives them, in that order.
  const std::vector<std::string>& RequiredFieldNames();
  // 1 (complete) when no required field lacks a default, else 0.
  std::int32_t InitialComponentStatus();
  // The tag format at run time; none for the project-information datasheet.
  CTagExpressionPtr TagExpression();
  // The datasheet's category; empty for the project-information datasheet.
  const std::string& Category();

  void UpdateDatasheet() { loaded_ = false; }
  void UpdateCategory() { categoryLoaded_ = false; }
  // A record of the same name and kind with a deep copy of the fields and
  // nothing loaded.
  std::shared_ptr<cDatasheetInfo> Duplicate() const;

  std::string TypeName() const override { return "cDatasheetInfo"; }
  static void BuildDispatchTable(ole::DispatchTable<cDatasheetInfo>& t);

 private:
  void EnsureLoaded();
  void LoadDatasheet();
  void LoadCategory();
  void LoadFields();
  void LoadTagExpression();

  std::weak_ptr<LedgeryContext> context_;
  std::string datasheetName_;
  bool isProjInfo_ = false;
  cFieldsPtr fields_ = std::make_shared<cFields>();
  ole::CollectionPtr fieldList_;
  cFieldsPtr fieldInfo_;
  std::string defaultFieldQuery_;
  std::string defaultValueQuery_;
  std::string requiredFieldQuery_;
  std::vector<std::string> requiredFieldNames_;
  std::int16_t requiredFieldCount_ = 0;
  std::int32_t initialComponentStatus_ = 0;
  CTagExpressionPtr tagExpression_;
  std::string category_;
  bool loaded_ = false;          // field lists, texts, status and tag expression
  bool categoryLoaded_ = false;  // category
};

using cDatasheetInfoPtr = std::shared_ptr<cDatasheetInfo>;

}  // namespace ledgery

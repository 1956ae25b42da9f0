/*
 * Loads what is needed to write a datasheet's component records on first read and keeps it until
 * it is marked stale. The getters pass through EnsureLoaded to LoadDatasheet, which builds the
 * field lists and query texts from the project and then, except for the project-information
 * datasheet, the run-time tag expression from the database object. The category has its own flag
 * and loader, so reading it does not load the fields. Both loaders work through the shared context
 * and need its project to be set first.
 */
#include "LedgeryDLL/Data/cDatasheetInfo.h"

#include <limits>
#include <vector>

#include "Dao/Sql.h"
#include "LedgeryDLL/Common/DispatchMembers.h"
#include "LedgeryDLL/Common/LedgeryContext.h"
#include "LedgeryDLL/Common/mDialogGlobals.h"
#include "LedgeryDLL/Common/mGlobals.h"
#include "LedgeryDLL/Data/IProjectModel.h"
#include "LedgeryDLL/Data/ITagFormatSource.h"
#include "LedgeryDLL/Data/LedgeryTypes.h"
#include "LedgeryDLL/LedgeryStrings.h"

namespace ledgery {

// The getters hand out references to members, so a later reload changes the text or list behind a
// reference a caller still holds.
void cDatasheetInfo::EnsureLoaded() {
  if (!loaded_) LoadDatasheet();
}

const ole::CollectionPtr& cDatasheetInfo::colFieldList() {
  EnsureLoaded();
  return fieldList_;
}

const cFieldsPtr& cDatasheetInfo::colFieldInfo() {
  EnsureLoaded();
  return fieldInfo_;
}

const std::string& cDatasheetInfo::DefaultFieldQuery() {
  EnsureLoaded();
  return defaultFieldQuery_;
}

const std::string& cDatasheetInfo::DefaultValueQuery() {
  EnsureLoaded();
  return defaultValueQuery_;
}

const std::string& cDatasheetInfo::RequiredFieldQuery() {
  EnsureLoaded();
  return requiredFieldQuery_;
}

const std::vector<std::string>& cDatasheetInfo::RequiredFieldNames() {
  EnsureLoaded();
  return requiredFieldNames_;
}

std::int16_t cDatasheetInfo::RequiredFieldCount() {
  EnsureLoaded();
  return requiredFieldCount_;
}

std::int32_t cDatasheetInfo::InitialComponentStatus() {
  EnsureLoaded();
  return initialComponentStatus_;
}

CTagExpressionPtr cDatasheetInfo::TagExpression() {
  // Tested before loading, so asking the project-information datasheet for its tag format costs no
  // load and gives null.
  if (isProjInfo_) return nullptr;
  EnsureLoaded();
  return tagExpression_;
}

const std::string& cDatasheetInfo::Category() {
  // Static because the function returns a reference, which must outlive the call.
  static const std::string none;
  if (isProjInfo_) return none;
  if (!categoryLoaded_) LoadCategory();
  return category_;
}

void cDatasheetInfo::LoadDatasheet() {
  LoadFields();
  if (!isProjInfo_) LoadTagExpression();
  // Set last: if either step raises, the flag stays false and the next read tries the whole load
  // again.
  loaded_ = true;
}

void cDatasheetInfo::LoadCategory() {
  category_ = ContextOf(context_).Project().GetCategory(datasheetName_);
  categoryLoaded_ = true;
}

void cDatasheetInfo::LoadFields() {
  IProjectModel& project = ContextOf(context_).Project();
  const std::vector<std::string> names = project.GetFieldList(dbAll, datasheetName_);
  // The required-field count is 16 bits wide, so 32767 names pass and 32768 raise overflow before
  // anything is built.
  if (names.size() > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max()))
    ole::Raise(ole::rt::kOverflow, "cDatasheetInfo");
  auto fieldList = std::make_shared<ole::Collection>();
  for (const std::string& name : names) fieldList->Add(ole::Variant(name), name);

  auto fieldInfo = std::make_shared<cFields>();
  for (const cFieldInfoPtr& info : project.GetFieldInfo(datasheetName_, names)) {
    try {
      fieldInfo->Add(info, info->FieldName());
    } catch (const ole::AutomationError&) {
      // A definition whose key is refused still goes in, without a key. Dropping it would shift
      // the later ones, and the loop below pairs names and definitions by position.
      fieldInfo->Add(info, {});
    }
  }

  // Column names are quoted so that no character of a name ends it early;
  // defaults are text literals with their quotes doubled.
  std::string fieldQuery;
  std::string valueQuery;
  std::string requiredQuery;
  std::vector<std::string> requiredNames;
  std::int16_t requiredCount = 0;
  bool complete = true;
  // Collection positions start at 1. Item i of both collections describes the same field because
  // GetFieldInfo answers one definition per name, in order.
  for (std::int32_t i = 1; i <= static_cast<std::int32_t>(names.size()); ++i) {
    const cFieldInfoPtr info = fieldInfo->Item(i);
    const std::string column = dao::Sql::QuoteName(fieldList->Item(i).ToString());
    if (info->RequiredField()) {
      // One required field with an empty default is enough to make new components start as
      // incomplete; an empty default on an optional field does not count.
      if (info->DefaultValue().empty()) complete = false;
      if (!requiredQuery.empty()) requiredQuery += ',';
      requiredQuery += column;
      requiredNames.push_back(fieldList->Item(i).ToString());
      ++requiredCount;
    }
    // These two lists end with a comma, while the required list has commas only between names.
    // With fields A (required, no default) and B (optional, default 5), both lists get two
    // entries, the required list holds just A, the count is 1 and the status is incomplete.
    fieldQuery += column + ",";
    valueQuery += dao::Sql::QuoteText(info->DefaultValue()) + ",";
  }

  // Members are replaced only after the project has answered and every text is built, so an error
  // above leaves the previous values whole.
  fieldList_ = std::move(fieldList);
  fieldInfo_ = std::move(fieldInfo);
  defaultFieldQuery_ = std::move(fieldQuery);
  defaultValueQuery_ = std::move(valueQuery);
  requiredFieldQuery_ = std::move(requiredQuery);
  requiredFieldNames_ = std::move(requiredNames);
  requiredFieldCount_ = requiredCount;
  initialComponentStatus_ = complete ? corva::pidCompStatusComplete : corva::pidCompStatusIncomplete;
}

void cDatasheetInfo::LoadTagExpression() {
  LedgeryContext& context = ContextOf(context_);
  auto tag = std::make_shared<CTagExpression>(context_);
  ITagFormatSource& database = context.TagFormatSource();
  tag->SetSubstitutions(database.Substitutions());
  std::string format;
  if (database.GetTagFormat(datasheetName_, format)) {
    tag->SetDatasheet(datasheetName_);
    // Must come before the storage text is assigned, because the mode takes effect only at the
    // next assignment.
    tag->SetRunTimeMode(true);
    tag->SetStorageText(format);
  } else {
    // No single stored format: the datasheet has no usable tag format until
    // its definition is reloaded.
    context.ShowMessage(LoadResString(str::kTagFormatReadError) + datasheetName_, vbExclamation);
  }
  // Kept after a failed read too, so callers get an expression without a format rather than null,
  // and the message appears once per load instead of at each read.
  tagExpression_ = std::move(tag);
}

std::shared_ptr<cDatasheetInfo> cDatasheetInfo::Duplicate() const {
  // The field collection exists from construction; it can be null only after SetFields was given
  // null.
  if (!fields_) ole::Raise(ole::rt::kObjectNotSet, "cDatasheetInfo::Duplicate");
  auto copy = std::make_shared<cDatasheetInfo>(context_);
  copy->SetDatasheetName(datasheetName_);
  copy->SetIsProjInfo(isProjInfo_);
  copy->SetFields(fields_->Duplicate());
  return copy;
}

void cDatasheetInfo::BuildDispatchTable(ole::DispatchTable<cDatasheetInfo>& t) {
  using D = cDatasheetInfo;
  using Args = std::span<ole::Variant>;
  dispatch::Flag(t, "IsProjInfo", &D::IsProjInfo, &D::SetIsProjInfo);
  // Reading this or another cached property through automation can start the load, so project and
  // database errors may surface here.
  t.Property("DefaultFieldQuery", [](D& d, Args) { return ole::Variant(d.DefaultFieldQuery()); });
  t.Property("DefaultValueQuery", [](D& d, Args) { return ole::Variant(d.DefaultValueQuery()); });
  t.Property("RequiredFieldQuery", [](D& d, Args) { return ole::Variant(d.RequiredFieldQuery()); });
  t.Property("RequiredFieldCount", [](D& d, Args) { return ole::Variant(d.RequiredFieldCount()); });
  t.Property("InitialComponentStatus",
             [](D& d, Args) { return ole::Variant(d.InitialComponentStatus()); });
  t.Property("Category", [](D& d, Args) { return ole::Variant(d.Category()); });
  t.Property("TagExpression", [](D& d, Args) { return ole::Variant(d.TagExpression()); });
  dispatch::Text(t, "DatasheetName", &D::DatasheetName, &D::SetDatasheetName);
  t.Method("UpdateDatasheet", [](D& d, Args) {
    d.UpdateDatasheet();
    return ole::Variant();
  });
  t.Method("UpdateCategory", [](D& d, Args) {
    d.UpdateCategory();
    return ole::Variant();
  });
  t.Method("Duplicate", [](D& d, Args) { return ole::Variant(d.Duplicate()); });
}

}  // namespace ledgery

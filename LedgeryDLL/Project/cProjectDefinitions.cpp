/*
 * Keeps an in-memory tree of the open project's categories, their datasheets and field
 * definitions, and changes it in step with the database. Load builds the tree, Release drops it,
 * and look-ups that need the tree raise an error while none is loaded. Most public operations run
 * their body inside Guarded, so a refusal deep in a helper surfaces as that operation's own error.
 * A change runs in a fixed order: test the arguments against the tree, ask the database, then edit
 * the tree. Some helpers search the categories alone, others the project-information datasheet
 * first, and the choice decides which datasheets an operation can reach.
 */
#include "LedgeryDLL/Project/cProjectDefinitions.h"

#include "Automation/Collection.h"
#include "Automation/Text.h"
#include "Dao/EngineError.h"
#include "Forms/MessageBox.h"
#include "LedgeryDLL/Common/LedgeryContext.h"
#include "LedgeryDLL/Common/mDialogGlobals.h"
#include "LedgeryDLL/Common/mGlobals.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "LedgeryDLL/LedgeryStrings.h"
#include "LedgeryDLL/Project/mProject.h"

namespace ledgery {

namespace {

// Builds the detail text Guarded receives when an operation concerns two names: "Level" and
// "Tanks" give "Level, Tanks".
std::string Pair(std::string_view first, std::string_view second) {
  return std::string(first) + ", " + std::string(second);
}

// Raised inside an operation's body, where Guarded turns it into the
// operation's own error.
[[noreturn]] void Refused(std::string_view operation) {
  // The noreturn mark on this function matters to its callers: GetDSByCat ends its body with
  // Refused and no return value, which is sound only because control cannot come back.
  ole::Raise(ole::rt::kInvalidCall, "cProject::" + std::string(operation));
}

// A name of a datasheet, field or category must hold more than blanks: the
// database would take an empty one and keep it.
bool IsBlank(std::string_view name) { return ole::Trim(name).empty(); }

// Refuses a blank name, saying which one it is.
void RefuseBlank(std::string_view operation, std::string_view name, std::string_view kind) {
  // Trimming is used for the test alone; a name that passes goes on to the database and the model
  // with its outer blanks intact.
  if (IsBlank(name))
    ole::Raise(ole::rt::kInvalidCall, "cProject::" + std::string(operation),
               "The " + std::string(kind) + " name is empty or holds only blanks.");
}

// Copies the texts out of the collection in its order, so callers can loop over plain strings
// while they make further database calls.
std::vector<std::string> TextsOf(const ole::Collection& items) {
  std::vector<std::string> texts;
  for (const ole::Variant& item : items) texts.push_back(item.ToString());
  return texts;
}

}  // namespace

// The gate for access to the tree: before Load and after Release it raises instead of handing out
// a null reference, so callers need no test of their own. Reaching it ahead of a database call
// also stops a change when no project is open.
cCategories& cProjectDefinitions::Categories() const {
  if (!categories_) ole::Raise(ole::rt::kObjectNotSet, "cProject", "No project is open.");
  return *categories_;
}

// Treats a database call that succeeds without yielding a list the same as a failed one, so the
// result is never null and callers pass it straight to SetFields. AddDatasheet uses it too, to
// read back a new datasheet's fields.
cFieldsPtr cProjectDefinitions::LoadFields(std::string_view datasheet) const {
  cFieldsPtr fields;
  if (!Context().Database().DBGetFieldInfo(datasheet, fields) || !fields)
    ole::Raise(ole::ObjectError(str::kGetFieldInfoFailed), "cProject::LoadProjectModel",
               ProjectMessage(str::kGetFieldInfoFailed, datasheet));
  return fields;
}

LedgeryContext& cProjectDefinitions::Context() const { return ContextOf(context_); }

// Reads the categories, then the datasheets of each, then the fields of each datasheet. Everything
// is gathered in local objects, so an error at any point leaves the model held before the call
// untouched.
void cProjectDefinitions::Load() {
  constexpr std::string_view source = "cProject::LoadProjectModel";
  CLedgery& database = Context().Database();
  ole::CollectionPtr names;
  if (!database.DBGetCategoryList(names) || !names)
    ole::Raise(ole::ObjectError(str::kGetCategoryListFailed), source,
               ProjectString(str::kGetCategoryListFailed));
  auto categories = std::make_shared<cCategories>();
  for (const std::string& name : TextsOf(*names)) {
    // The name serves as both arguments here, as it does wherever this class adds a category.
    const cCategoryPtr category = categories->Add(name, name);
    ole::CollectionPtr datasheets;
    if (!database.DBGetDSByCat(name, datasheets) || !datasheets)
      ole::Raise(ole::ObjectError(str::kGetDatasheetsByCategoryFailed), source,
                 ProjectMessage(str::kGetDatasheetsByCategoryFailed, name));
    for (const std::string& datasheet : TextsOf(*datasheets)) {
      auto info = std::make_shared<cDatasheetInfo>(context_);
      info->SetDatasheetName(datasheet);
      info->SetFields(LoadFields(datasheet));
      // The record is filed under its own datasheet name. Later removals and look-ups go by that
      // key, so key and DatasheetName must change together, as RenameDatasheet does.
      category->Datasheets()->Add(info, datasheet);
    }
  }
  auto projectInfo = std::make_shared<cDatasheetInfo>(context_);
  projectInfo->SetIsProjInfo(true);
  projectInfo->SetDatasheetName(database.DBGetProjInfoName());
  // A project may have no project-information datasheet, in which case the name is empty. The
  // record is still created but no fields are read for it, and IsProjectInfo then matches nothing.
  if (!projectInfo->DatasheetName().empty())
    projectInfo->SetFields(LoadFields(projectInfo->DatasheetName()));
  // Both members are replaced only here, after the last call that can fail on the database, so the
  // categories and the project information come from the same load.
  categories_ = std::move(categories);
  projectInfo_ = std::move(projectInfo);
}

void cProjectDefinitions::Release() {
  projectInfo_.reset();
  categories_.reset();
}

// False when nothing is loaded or the project-information name is empty. An empty argument
// therefore never matches, which lets GetFieldInfo use an empty name to mean any datasheet.
bool cProjectDefinitions::IsProjectInfo(std::string_view datasheet) const {
  return projectInfo_ && !projectInfo_->DatasheetName().empty() &&
         ole::EqualsNoCase(projectInfo_->DatasheetName(), datasheet);
}

// Walks the whole tree rather than using a key, since the caller does not know the category. On a
// miss it returns null and leaves the category argument as it was, so callers must test the result
// before they use the category. It raises when no project is open.
cDatasheetInfoPtr cProjectDefinitions::FindDatasheet(std::string_view datasheet,
                                                     cCategoryPtr* category) const {
  for (const cCategoryPtr& each : Categories())
    for (const cDatasheetInfoPtr& info : *each->Datasheets())
      if (ole::EqualsNoCase(info->DatasheetName(), datasheet)) {
        if (category) *category = each;
        return info;
      }
  return nullptr;
}

// For operations that may also touch the project-information datasheet, such as AddField and
// UpdateFieldInfo. The project information is tested first, so it wins if a category holds a
// datasheet of the same name.
cDatasheetInfoPtr cProjectDefinitions::FindWithProjectInfo(std::string_view datasheet) const {
  if (IsProjectInfo(datasheet)) return projectInfo_;
  return FindDatasheet(datasheet);
}

// --- look-ups -------------------------------------------------------------------

std::vector<std::string> cProjectDefinitions::GetCategoryList() {
  return Guarded(Context(), str::kGetCategoryListFailed, "GetCategoryList", {}, [&] {
    std::vector<std::string> names;
    for (const cCategoryPtr& category : Categories()) names.push_back(category->CategoryName());
    return names;
  });
}

std::string cProjectDefinitions::GetCategory(std::string_view datasheet) {
  return Guarded(Context(), str::kGetCategoryFailed, "GetCategory", datasheet, [&] {
    cCategoryPtr category;
    if (!FindDatasheet(datasheet, &category)) Refused("GetCategory");
    return category->CategoryName();
  });
}

// An existing category without datasheets gives an empty list, while an unknown category is an
// error; callers can tell the two apart.
std::vector<std::string> cProjectDefinitions::GetDSByCat(std::string_view category) {
  return Guarded(Context(), str::kGetDatasheetsByCategoryFailed, "GetDSByCat", category, [&] {
    for (const cCategoryPtr& each : Categories()) {
      if (!ole::EqualsNoCase(each->CategoryName(), category)) continue;
      std::vector<std::string> names;
      for (const cDatasheetInfoPtr& info : *each->Datasheets())
        names.push_back(info->DatasheetName());
      return names;
    }
    Refused("GetDSByCat");
  });
}

// Goes through the categories in order and the datasheets within each, so the list is grouped by
// category and not sorted by name. The separately held project-information record is not added to
// it.
std::vector<std::string> cProjectDefinitions::GetDatasheetList() {
  return Guarded(Context(), str::kGetDatasheetListFailed, "GetDatasheetList", {}, [&] {
    std::vector<std::string> names;
    for (const cCategoryPtr& category : Categories())
      for (const cDatasheetInfoPtr& info : *category->Datasheets())
        names.push_back(info->DatasheetName());
    return names;
  });
}

// The filter is passed unchanged to the database and the model is not consulted.
std::vector<std::string> cProjectDefinitions::GetFieldList(std::int32_t filter,
                                                           std::string_view datasheet) {
  return Guarded(Context(), str::kGetFieldListFailed, "GetFieldList", datasheet, [&] {
    ole::CollectionPtr names;
    if (!Context().Database().DBGetFieldList(filter, datasheet, names) || !names)
      Refused("GetFieldList");
    return TextsOf(*names);
  });
}

std::vector<cFieldInfoPtr> cProjectDefinitions::GetFieldInfo(
    std::string_view datasheet, const std::vector<std::string>& fieldNames) {
  return Guarded(Context(), str::kGetFieldInfoFailed, "GetFieldInfo", datasheet, [&] {
    if (fieldNames.empty()) Refused("GetFieldInfo");
    // One entry per requested name, in the order of the request. The entries start as null, and in
    // the search across all datasheets a name that is not matched stays null.
    std::vector<cFieldInfoPtr> fields(fieldNames.size());
    if (IsProjectInfo(datasheet)) {
      for (std::size_t i = 0; i < fieldNames.size(); ++i)
        fields[i] = projectInfo_->Fields()->Item(fieldNames[i]);
      return fields;
    }
    if (datasheet.empty()) {
      // Any datasheet: the first category that defines one of the names
      // supplies them; within it each datasheet fills the entry of the first
      // name it defines, a later datasheet overwriting an earlier one.
      bool found = false;
      for (const cCategoryPtr& category : Categories()) {
        // For the names A and B, a datasheet that defines both fills only entry 0, because the
        // break ends its search at A. Entry 1 is filled only if another datasheet in the same
        // category defines B but not A.
        for (const cDatasheetInfoPtr& info : *category->Datasheets())
          for (std::size_t i = 0; i < fieldNames.size(); ++i)
            if (const cFieldInfoPtr field = info->Fields()->Find(fieldNames[i])) {
              fields[i] = field;
              found = true;
              break;
            }
        // Tested after the whole category has been walked, so entries never mix records from two
        // categories.
        if (found) return fields;
      }
      Refused("GetFieldInfo");
    }
    // GetCategory raises for a datasheet that no category holds, so the look-up goes on only with
    // a category that exists.
    const cDatasheetInfoPtr info =
        Categories().Item(GetCategory(datasheet))->Datasheets()->Find(datasheet);
    if (!info) Refused("GetFieldInfo");
    for (std::size_t i = 0; i < fieldNames.size(); ++i)
      fields[i] = info->Fields()->Item(fieldNames[i]);
    return fields;
  });
}

// --- changes --------------------------------------------------------------------

bool cProjectDefinitions::AddDatasheet(std::string_view datasheet, std::string_view category) {
  // Creates the category first when it is missing, then the datasheet. Its category may be new,
  // unlike in CopyBaseDatasheet, where it must already exist.
  return Guarded(Context(), str::kAddDatasheetFailed, "AddDatasheet", Pair(datasheet, category),
                 [&] {
                   RefuseBlank("AddDatasheet", datasheet, "datasheet");
                   RefuseBlank("AddDatasheet", category, "category");
                   CLedgery& database = Context().Database();
                   cCategoryPtr target = Categories().Find(category);
                   if (!target) {
                     // An empty datasheet name asks the database for the category alone, the same
                     // form UpdateCategory passes on when it is called without a datasheet. The
                     // model gains the category only once the database has accepted it.
                     if (!database.DBUpdateCategory("", category)) Refused("AddDatasheet");
                     target = Categories().Add(category, category);
                   }
                   if (target->Datasheets()->Contains(datasheet)) Refused("AddDatasheet");
                   if (!database.DBAddDatasheet(datasheet, category)) Refused("AddDatasheet");
                   // The model takes the definition the database stored (the tag field).
                   auto info = std::make_shared<cDatasheetInfo>(context_);
                   info->SetDatasheetName(datasheet);
                   info->SetFields(LoadFields(datasheet));
                   target->Datasheets()->Add(info, datasheet);
                   return true;
                 });
}

// The caller's record itself, not a duplicate, is handed to the model. It is renamed only after
// the database accepts the field, so a refused call leaves the record as the caller passed it.
bool cProjectDefinitions::AddField(std::string_view datasheet, std::string_view fieldName,
                                   const cFieldInfoPtr& fieldInfo) {
  return Guarded(Context(), str::kAddFieldFailed, "AddField", Pair(fieldName, datasheet), [&] {
    RefuseBlank("AddField", fieldName, "field");
    const cDatasheetInfoPtr info = FindWithProjectInfo(datasheet);
    if (!info || !fieldInfo || info->Fields()->Contains(fieldName)) Refused("AddField");
    if (!Context().Database().DBAddField(datasheet, fieldName, *fieldInfo)) Refused("AddField");
    // The record names its field as the database does.
    fieldInfo->SetFieldName(fieldName);
    info->Fields()->Add(fieldInfo, fieldName);
    return true;
  });
}

bool cProjectDefinitions::CopyBaseDatasheet(std::string_view newDatasheet,
                                            std::string_view oldDatasheet,
                                            std::string_view category) {
  return Guarded(
      Context(), str::kCopyDatasheetFailed, "CopyBaseDatasheet", Pair(newDatasheet, oldDatasheet),
      [&] {
        RefuseBlank("CopyBaseDatasheet", newDatasheet, "datasheet");
        RefuseBlank("CopyBaseDatasheet", category, "category");
        // The source is sought in the categories only; GetCategory raises if it is in none of
        // them.
        const cDatasheetInfoPtr old =
            Categories().Item(GetCategory(oldDatasheet))->Datasheets()->Item(oldDatasheet);
        const cCategoryPtr target = Categories().Find(category);
        if (!target || target->Datasheets()->Contains(newDatasheet)) Refused("CopyBaseDatasheet");
        // The name and the flag are set on a duplicate because the source record stays in the
        // model under its old name. Preparing it before the database call means a failure here
        // changes nothing in either place.
        const cDatasheetInfoPtr copy = old->Duplicate();
        copy->SetDatasheetName(newDatasheet);
        copy->SetIsProjInfo(false);
        if (!Context().Database().DBCopyBaseDatasheet(newDatasheet, oldDatasheet, category))
          Refused("CopyBaseDatasheet");
        target->Datasheets()->Add(copy, newDatasheet);
        return true;
      });
}

bool cProjectDefinitions::DeleteCategories(const ole::Variant& categoryNames) {
  return Guarded(Context(), str::kDeleteCategoriesFailed, "DeleteCategories", {}, [&] {
    // The cast gives null for an empty object as well as for one of another class, and both are
    // reported as a type mismatch.
    const auto names = std::dynamic_pointer_cast<ole::Collection>(categoryNames.ToObject());
    if (!names) ole::Raise(ole::rt::kTypeMismatch, "cProject::DeleteCategories");
    const std::vector<std::string> texts = TextsOf(*names);
    // Fetched before the database call so that, with no project open, the operation fails before
    // anything is deleted.
    cCategories& categories = Categories();
    // The database deletes all of them or, when one still holds a datasheet,
    // none; the model follows what it did.
    if (!Context().Database().DBDeleteCategories(*names)) Refused("DeleteCategories");
    // The test skips names the model does not hold, including a name listed twice: its second
    // occurrence finds the category already gone.
    for (const std::string& name : texts)
      if (categories.Contains(name)) categories.Remove(name);
    return true;
  });
}

bool cProjectDefinitions::DeleteField(std::string_view datasheet, std::string_view fieldName) {
  return Guarded(Context(), str::kDeleteFieldFailed, "DeleteField", Pair(fieldName, datasheet),
                 [&] {
                   // Searches the categories only, so a field of the separately held
                   // project-information datasheet is refused here, although AddField and
                   // UpdateFieldInfo accept that datasheet.
                   const cDatasheetInfoPtr info = FindDatasheet(datasheet);
                   if (!info || !info->Fields()->Contains(fieldName)) Refused("DeleteField");
                   if (!Context().Database().DBDeleteField(datasheet, fieldName))
                     Refused("DeleteField");
                   info->Fields()->Remove(fieldName);
                   return true;
                 });
}

// Replaces the whole record: the old one is taken out and the caller's is filed under the same
// name. It cannot rename a field, since any other name in the caller's record is overwritten with
// fieldName.
bool cProjectDefinitions::UpdateFieldInfo(std::string_view datasheet, std::string_view fieldName,
                                          const cFieldInfoPtr& fieldInfo) {
  return Guarded(Context(), str::kUpdateFieldInfoFailed, "UpdateFieldInfo",
                 Pair(fieldName, datasheet), [&] {
                   const cDatasheetInfoPtr info = FindWithProjectInfo(datasheet);
                   if (!info || !fieldInfo || !info->Fields()->Contains(fieldName))
                     Refused("UpdateFieldInfo");
                   if (!Context().Database().DBUpdateFieldInfo(datasheet, fieldName, *fieldInfo))
                     Refused("UpdateFieldInfo");
                   info->Fields()->Remove(fieldName);
                   fieldInfo->SetFieldName(fieldName);  // the database keeps the field's name
                   info->Fields()->Add(fieldInfo, fieldName);
                   return true;
                 });
}

bool cProjectDefinitions::ValidateFieldName(std::string_view datasheet,
                                            std::string_view fieldName) {
  return Guarded(Context(), str::kValidateFieldNameFailed, "ValidateFieldName",
                 Pair(fieldName, datasheet), [&] {
                   ole::ErrorNumber code = 0;
                   // A blank name never reaches the database. The code then stays 0, so the user
                   // sees the message for an invalid name and not the one for an existing field.
                   if (!IsBlank(fieldName) && Context().Database().DBValidateFieldName(
                                                  datasheet, ole::Variant(fieldName), code))
                     return true;
                   Context().ShowMessage(
                       LoadResString(code == dao::err::kDuplicateColumn ? str::kFieldNameExists
                                                                        : str::kFieldNameInvalid),
                       forms::vbOKOnly);
                   // A bad name is an ordinary answer here: the user has been told and the caller
                   // gets false, with no error raised.
                   return false;
                 });
}

// True means the name is still free. A successful call that yields no list counts as a datasheet
// without fields, so the name is free then too. The field name comes first here, the reverse of
// ValidateFieldName.
bool cProjectDefinitions::VerifyFieldName(std::string_view fieldName, std::string_view datasheet) {
  return Guarded(Context(), str::kVerifyFieldNameFailed, "VerifyFieldName",
                 Pair(fieldName, datasheet), [&] {
                   ole::CollectionPtr names;
                   if (!Context().Database().DBGetFieldList(dbAll, datasheet, names))
                     Refused("VerifyFieldName");
                   return !(names && names->Contains(fieldName));
                 });
}

// Moves a datasheet to a category, creating that category if needed. With an empty datasheet name
// nothing is moved and only the category is made.
bool cProjectDefinitions::UpdateCategory(std::string_view datasheet, std::string_view category) {
  return Guarded(Context(), str::kUpdateCategoryFailed, "UpdateCategory", Pair(category, datasheet),
                 [&] {
                   RefuseBlank("UpdateCategory", category, "category");
                   cCategoryPtr from;
                   cDatasheetInfoPtr info;
                   if (!datasheet.empty()) {
                     info = FindDatasheet(datasheet, &from);
                     if (!info) Refused("UpdateCategory");
                   }
                   if (!Context().Database().DBUpdateCategory(datasheet, category))
                     Refused("UpdateCategory");
                   cCategoryPtr target = Categories().Find(category);
                   if (!target) target = Categories().Add(category, category);
                   if (info) {
                     // The local pointer keeps the record alive between the two lists. The old
                     // category is checked last because it may also be the target: by then the
                     // datasheet is back in it, its count is above zero and it stays.
                     from->Datasheets()->Remove(datasheet);
                     target->Datasheets()->Add(info, datasheet);
                     DropCategoryIfGone(from);
                   }
                   return true;
                 });
}

// Changes the model only and makes no request to delete anything. A datasheet that no category
// holds is ignored without an error.
void cProjectDefinitions::ForgetDatasheet(std::string_view datasheet) {
  cCategoryPtr category;
  if (!FindDatasheet(datasheet, &category)) return;
  category->Datasheets()->Remove(datasheet);
  DropCategoryIfGone(category);
}

void cProjectDefinitions::RenameDatasheet(std::string_view oldName, std::string_view newName,
                                          bool projectInformation) {
  // The project-information record stands outside the categories and has no key to update, so a
  // new name is enough. If the old name is not its own, nothing happens, even when a category
  // holds a datasheet of that name.
  if (projectInformation) {
    if (IsProjectInfo(oldName)) projectInfo_->SetDatasheetName(newName);
    return;
  }
  cCategoryPtr category;
  const cDatasheetInfoPtr info = FindDatasheet(oldName, &category);
  if (!info) return;
  // The datasheet is filed by name, so it has to be taken out under the old key and added again
  // under the new one; changing the record alone would leave it listed under the old name.
  category->Datasheets()->Remove(oldName);
  info->SetDatasheetName(newName);
  category->Datasheets()->Add(info, newName);
}

// A category lives in the database only while a row carries it: when its
// last datasheet left and the database no longer lists it, the model lets
// it go too.
void cProjectDefinitions::DropCategoryIfGone(const cCategoryPtr& category) {
  if (!category || category->Datasheets()->Count() > 0) return;
  ole::CollectionPtr names;
  // When the database cannot give the list, the category is kept, since nothing shows that it is
  // gone.
  if (!Context().Database().DBGetCategoryList(names) || !names) return;
  if (!names->Contains(category->CategoryName()) && Categories().Contains(category->CategoryName()))
    Categories().Remove(category->CategoryName());
}

}  // namespace ledgery

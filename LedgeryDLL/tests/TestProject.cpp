/*
 * Builds an in-memory picture of a project's datasheets, fields and documents by asking the open
 * database for them, then answers lookups from it. Load comes before the datasheet lookups: until
 * it has run, the datasheet list is empty, and asking for a category, a field list or field
 * definitions raises. Field lists are not answered from the picture; they go back to the database
 * through the pointer Load kept. That pointer is not owned, so the database must outlive its use
 * here.
 */
#include "TestProject.h"

#include "Automation/AutomationError.h"
#include "LedgeryDLL/Common/mGlobals.h"

namespace ledgery::test {
namespace {

// The row serves twice, as the basis of the error number and as the id of the message text, so
// number and message stay paired.
[[noreturn]] void Fail(std::int32_t row, std::string_view member, std::string_view name) {
  ole::Raise(ole::ObjectError(row), "cProject::" + std::string(member),
             LoadResString(row) + " " + std::string(name));
}

std::vector<std::string> Texts(const ole::CollectionPtr& collection) {
  std::vector<std::string> texts;
  for (const ole::Variant& item : *collection) texts.push_back(item.ToString());
  return texts;
}

}  // namespace

TestProject::TestProject(std::string folder, std::string name)
    : folder_(std::move(folder)), name_(std::move(name)) {}

void TestProject::Load(CLedgery& ledgery) {
  ledgery_ = &ledgery;
  // Emptied first so that a second Load neither lists datasheets twice nor keeps documents the
  // database has dropped.
  order_.clear();
  datasheets_.clear();
  documents_.clear();
  ole::CollectionPtr categories;
  if (!ledgery.DBGetCategoryList(categories)) ole::Raise(ole::ObjectError(2526), "cProject::Load");
  for (const std::string& category : Texts(categories)) {
    ole::CollectionPtr names;
    if (!ledgery.DBGetDSByCat(category, names)) ole::Raise(ole::ObjectError(2524), "cProject::Load");
    for (const std::string& name : Texts(names)) {
      Datasheet datasheet{category, nullptr};
      if (!ledgery.DBGetFieldInfo(name, datasheet.fields)) ole::Raise(ole::ObjectError(2521), "cProject::Load");
      order_.push_back(name);
      datasheets_[name] = datasheet;
    }
  }
  // This datasheet gets an empty category and is not added to order_ here, so GetCategory raises
  // for it while GetFieldInfo still finds its fields.
  const std::string projInfo = ledgery.DBGetProjInfoName();
  if (!projInfo.empty()) {
    Datasheet datasheet{"", nullptr};
    if (!ledgery.DBGetFieldInfo(projInfo, datasheet.fields)) ole::Raise(ole::ObjectError(2521), "cProject::Load");
    datasheets_[projInfo] = datasheet;
  }
  std::vector<cDocumentPtr> documents;
  if (!ledgery.DBGetDocList(documents)) ole::Raise(ole::ObjectError(2528), "cProject::Load");
  for (const cDocumentPtr& document : documents) documents_[document->FullName()] = document->DocType();
}

void TestProject::ListDocument(const std::string& relativeName, std::int32_t docType) {
  documents_[relativeName] = docType;
}

void TestProject::WriteProjectSettings(bool intelligentTagsOn, bool reuseTags,
                                       bool changeUnits) {
  tagsOn_ = intelligentTagsOn;
  reuseTags_ = reuseTags;
  changeDisplayUnits = changeUnits;
  ++settingsWritten;
}

std::string TestProject::RelativeName(std::string_view name) const {
  // The folder is cut as an exact, case-sensitive prefix: with folder "C:\P\" the name
  // "C:\P\a.doc" becomes "a.doc". Without the closing separator in folder_, the result would start
  // with one.
  if (name.substr(0, folder_.size()) == folder_) return std::string(name.substr(folder_.size()));
  return std::string(name);
}

std::int32_t TestProject::GetDocType(std::string_view name) {
  const auto it = documents_.find(RelativeName(name));
  return it == documents_.end() ? 0 : it->second;
}

std::vector<std::string> TestProject::GetDatasheetList() { return order_; }

const TestProject::Datasheet* TestProject::Find(std::string_view datasheet) const {
  const auto it = datasheets_.find(datasheet);
  return it == datasheets_.end() ? nullptr : &it->second;
}

std::string TestProject::GetCategory(std::string_view datasheet) {
  // Counted before the check, so calls that raise count too.
  ++categoryCalls;
  const Datasheet* found = Find(datasheet);
  if (found == nullptr || found->category.empty()) Fail(2525, "GetCategory", datasheet);
  return found->category;
}

std::vector<std::string> TestProject::GetFieldList(std::int32_t filter, std::string_view datasheet) {
  ++fieldListCalls;
  ole::CollectionPtr names;
  if (ledgery_ == nullptr || !ledgery_->DBGetFieldList(filter, datasheet, names))
    Fail(2522, "GetFieldList", datasheet);
  return Texts(names);
}

std::vector<cFieldInfoPtr> TestProject::GetFieldInfo(std::string_view datasheet,
                                                     const std::vector<std::string>& fieldNames) {
  const Datasheet* found = Find(datasheet);
  if (found == nullptr || fieldNames.empty()) Fail(2521, "GetFieldInfo", datasheet);
  std::vector<cFieldInfoPtr> infos;
  for (const std::string& name : fieldNames) {
    cFieldInfoPtr info = found->fields->Find(name);
    // One unknown field fails the whole call, and the error names the datasheet, not the field.
    if (!info) Fail(2521, "GetFieldInfo", datasheet);
    infos.push_back(info);
  }
  return infos;
}

}  // namespace ledgery::test

// CLedgery as a whole: its life and parts, the library's context it owns, the
// members, each handed to the group that carries it out (CLedgeryParts.h),
// and the dispatch table.
#include "LedgeryDLL/Database/CLedgery.h"

#include "Automation/ClassRegistry.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "Dao/DBEngine.h"
#include "Dao/EngineError.h"
#include "LedgeryDLL/Common/DispatchMembers.h"
#include "LedgeryDLL/Common/LedgeryContext.h"
#include "LedgeryDLL/Common/mDialogGlobals.h"
#include "LedgeryDLL/Common/mGlobals.h"
#include "LedgeryDLL/Database/CLedgeryParts.h"
#include "LedgeryDLL/Database/Transaction.h"

namespace ledgery {
namespace {

// The texts of a list argument, in order; none when it is no array.
std::vector<std::string> ListTexts(const ole::Variant& list) {
  // Only an array of one dimension is converted. A single text, an Empty argument or a table of
  // two dimensions gives an empty list instead of an error, so a late-bound caller that passes one
  // guid as plain text asks for no components at all.
  return list.IsArray() && list.Array().Dimensions() == 1 ? list.Array().ToStrings()
                                                          : std::vector<std::string>();
}

}  // namespace

// The parts are built on *context_, so context_ has to exist before parts_. C++ initializes
// members in the order the class declares them, not in the order of this list, so that order must
// be kept in the class too. The factory is only stored here; no project exists until Initialize
// runs it.
CLedgery::CLedgery(ProjectFactory makeProject)
    : makeProject_(std::move(makeProject)),
      context_(std::make_shared<LedgeryContext>()),
      parts_(std::make_unique<CLedgeryParts>(*context_, cascadeMode_)) {}

CLedgery::~CLedgery() {
  // Without a database the whole clean-up is skipped: nothing is logged, no running name is
  // revoked and neither the tags nor the context is released explicitly.
  if (!context_->HasDatabase()) return;
  // The entry is written through the context, so it has to come before context_->Release() at the
  // end.
  context_->LogItem(KSLogTypeWaypoint, "cLedgery.Terminate", "");
  // A system released without terminating (killed) leaves no project behind
  // for late-bound clients.
  ole::ClassRegistry::Instance().RevokeActiveObject(kProjectRunningName);
  // The running system is withdrawn under both names, the project's and the program id; leaving
  // out either would leave that entry to late-bound clients.
  ole::ClassRegistry::Instance().RevokeActiveObject(kProgId);
  // The tags go before the context, because the parts were built on the context and it has to be
  // the last thing let go.
  parts_->tags.Release();
  context_->Release();
}

// Makes the project object and ties it to the command handler and the context. Everything that can
// be checked is checked first: the factory, the two arguments and then the project's command
// interface. A failure in one of these checks therefore leaves the command handler without a new
// client and the context unattached.
void CLedgery::Initialize(const std::shared_ptr<corva::CCommandHandler>& commandHandler,
                          const std::shared_ptr<corva::CProcessGlobals>& globals) {
  constexpr std::string_view source = "cLedgery::Initialize";
  // An empty factory would throw std::bad_function_call or the like when called; this turns it
  // into an automation error that carries a source and a text.
  if (!makeProject_) ole::Raise(ole::rt::kCantCreateObject, source, "No project manager is available.");
  // Both arguments are tested before the factory runs, so when one of these tests raises, no
  // project has been made.
  ole::RequireObject(commandHandler);
  ole::RequireObject(globals);
  // The factory receives the context before Attach has filled it. A project may keep the pointer,
  // but while it is being made it cannot count on finding itself, the command handler or the
  // globals there.
  IProjectModelPtr project = makeProject_(context_);
  // The project is known here only by its model interface, so its command interface is asked for
  // at run time. When the cast fails, the function raises and the local pointer drops its hold on
  // the new project.
  auto client = std::dynamic_pointer_cast<corva::ICommandNotify>(project);
  if (!client)
    ole::Raise(ole::rt::kTypeMismatch, source, "The project object is no command client.");
  commandHandler->AddNotificationClient(client, corva::KSCmdGroup_Project);
  // Attach comes last and takes over the local pointer by move, so project must not be used after
  // this line. This object is passed twice because it fills two separate parameters of Attach.
  context_->Attach(std::move(project), commandHandler, globals, *this, *this);
}

IProjectModelPtr CLedgery::Project() const { return context_->SharedProject(); }

// Asks the same project object for another of its interfaces. The result is null when there is no
// project or when the project does not implement ICoreProject, so callers have to test it.
corva::ICoreProjectPtr CLedgery::CoreProject() {
  return std::dynamic_pointer_cast<corva::ICoreProject>(Project());
}

// --- the parts -----------------------------------------------------------------

DatabaseConnection& CLedgery::Connection() { return parts_->connection; }
// This and the next accessor return references to the connection's own pointers. A caller that
// must hold on to the database or workspace should copy the pointer, since a reference follows
// whatever the connection does with it later.
const dao::DatabasePtr& CLedgery::Database() const { return parts_->connection.Database(); }
const dao::WorkspacePtr& CLedgery::Workspace() const { return parts_->connection.Workspace(); }
// A plain pointer that carries no ownership: it must not be kept beyond the life of this object,
// whose destructor releases the tags part.
cTagNumbers* CLedgery::TagNumbers() const { return parts_->tags.Registry(); }
// The reference is to the shared pointer itself, not only to the collection. Copy it to keep the
// same collection should the part replace its own.
const std::shared_ptr<cKeyedCollection<cDatasheetInfo>>& CLedgery::DatasheetInfos() const {
  return parts_->datasheetInfos;
}
const ole::CollectionPtr& CLedgery::DeletedRecords() const { return parts_->deletedRecords; }

// --- the members ---------------------------------------------------------------

bool CLedgery::GetFieldValue(std::string_view datasheet, std::string_view guid,
                             std::string_view fieldName, std::string& value) {
  return parts_->fieldValues.GetFieldValue(datasheet, guid, fieldName, value);
}

bool CLedgery::GetFieldValues(std::string_view datasheet, const std::vector<std::string>& guids,
                              const std::vector<std::string>& fieldNames, ole::SafeArray& values) {
  return parts_->fieldValues.GetFieldValues(datasheet, guids, fieldNames, values);
}

// Serves C++ callers: the dispatch table below does not register it. The guids come as a span, so
// a caller can pass a section of a longer list without copying it, and the texts are handed to
// take instead of being returned in an array.
std::vector<std::int32_t> CLedgery::ReadFieldTexts(std::string_view datasheet,
                                                   std::span<const std::string> guids,
                                                   const std::vector<std::string>& fieldNames,
                                                   const FieldTexts& take) {
  return parts_->fieldValues.ReadFieldTexts(datasheet, guids, fieldNames, take);
}

bool CLedgery::GetDBValuesList(std::string_view datasheet, std::string_view docName,
                               std::string_view pageName,
                               const std::vector<std::string>& fieldNames, ole::SafeArray& values) {
  return parts_->fieldValues.GetDBValuesList(datasheet, docName, pageName, fieldNames, values);
}

void CLedgery::ShowInDisplayUnits(std::string_view datasheet,
                                  const std::vector<std::string>& fieldNames,
                                  ole::SafeArray& values) {
  parts_->fieldValues.ShowInDisplayUnits(datasheet, fieldNames, values);
}

void CLedgery::SetFieldValues(std::string_view datasheet, const ole::SafeArray& batch) {
  parts_->fieldValues.SetFieldValues(datasheet, batch);
}

bool CLedgery::GetTagFormat(std::string_view datasheet, std::string& tagFormat) {
  return parts_->tagFormats.GetTagFormat(datasheet, tagFormat);
}

void CLedgery::SetTagFormat(std::string_view datasheet, std::string_view tagFormat) {
  parts_->tagFormats.SetTagFormat(datasheet, tagFormat);
}

bool CLedgery::GetTagOverride(std::string_view datasheet, std::string_view guid,
                              bool& tagOverride) {
  return parts_->tagFormats.GetTagOverride(datasheet, guid, tagOverride);
}

void CLedgery::SetTagOverride(std::string_view datasheet, std::string_view guid, bool tagOverride) {
  parts_->tagFormats.SetTagOverride(datasheet, guid, tagOverride);
}

bool CLedgery::CalcTagCounterTemp(CTagExpression& tag) {
  return parts_->tagFormats.CalcTagCounterTemp(tag);
}

void CLedgery::AddRecord(std::string_view datasheet, std::string_view guid,
                         std::string_view docName, std::string_view pageName, bool copiedRecord,
                         const FieldEntries& values) {
  parts_->records.AddRecord(datasheet, guid, docName, pageName, copiedRecord, values);
}

void CLedgery::DeleteRecord(std::string_view datasheet, std::string_view guid) {
  parts_->records.DeleteRecord(datasheet, guid);
}

void CLedgery::MoveRecord(std::string_view datasheet, std::string_view guid,
                          std::string_view newDocName, std::string_view newPageName) {
  parts_->records.MoveRecord(datasheet, guid, newDocName, newPageName);
}

bool CLedgery::CopyRecords(const ole::Variant& shapeInfo) {
  return parts_->records.CopyRecords(shapeInfo);
}

// The source field comes before the target field. Both are plain texts, so a swapped call compiles
// and copies in the wrong direction.
void CLedgery::CopyFieldValues(std::string_view datasheet, std::string_view sourceField,
                               std::string_view targetField) {
  parts_->records.CopyFieldValues(datasheet, sourceField, targetField);
}

void CLedgery::GetTabOrder(std::string_view datasheet, ole::CollectionPtr& labels,
                           ole::CollectionPtr& fieldNames, ole::CollectionPtr& shapeIds) {
  parts_->tabOrder.GetTabOrder(datasheet, labels, fieldNames, shapeIds);
}

bool CLedgery::KXLGetTabOrder(std::string_view datasheet, ole::Variant& shapeIdList) {
  return parts_->tabOrder.KXLGetTabOrder(datasheet, shapeIdList);
}

void CLedgery::GetNonTabOrder(std::string_view datasheet, ole::CollectionPtr& labels,
                              ole::CollectionPtr& fieldNames, ole::CollectionPtr& shapeIds) {
  parts_->tabOrder.GetNonTabOrder(datasheet, labels, fieldNames, shapeIds);
}

void CLedgery::SetTabOrder(std::string_view datasheet, const ole::Collection& fieldNames) {
  parts_->tabOrder.SetTabOrder(datasheet, fieldNames);
}

void CLedgery::GetNextTabNumber(std::string_view datasheet, std::int16_t& next) {
  parts_->tabOrder.GetNextTabNumber(datasheet, next);
}

void CLedgery::GetSubstTable(std::string_view table, ole::CollectionPtr& values,
                             ole::CollectionPtr& substitutions) {
  parts_->substitutions.GetSubstTable(table, values, substitutions);
}

void CLedgery::GetSubstTables(ole::CollectionPtr& tables) {
  parts_->substitutions.GetSubstTables(tables);
}

void CLedgery::DeleteSubstTables(const ole::Collection& tableNames) {
  parts_->substitutions.DeleteSubstTables(tableNames);
}

void CLedgery::SetSubstTable(std::string_view table, const ole::Collection& values,
                             const ole::Collection& substitutions) {
  parts_->substitutions.SetSubstTable(table, values, substitutions);
}

bool CLedgery::GetSubstitution(std::string_view table, std::string_view value,
                               std::string& substitution) {
  return parts_->substitutions.GetSubstitution(table, value, substitution);
}

bool CLedgery::GetSubstValue(std::string_view table, std::string_view substitution,
                             std::string& value) {
  return parts_->substitutions.GetSubstValue(table, substitution, value);
}

// The unit members are split over two parts. unitCatalog handles the names, types and default
// units, while units supplies the factors and does the conversions (UnitFactorsOf, ConvertUnits,
// ToDisplayUnit below).
void CLedgery::GetUnitNames(std::string_view unitType, ole::CollectionPtr& unitNames) {
  parts_->unitCatalog.GetUnitNames(unitType, unitNames);
}

void CLedgery::AddUnitType(std::string_view unitType, std::string_view defaultUnit) {
  parts_->unitCatalog.AddUnitType(unitType, defaultUnit);
}

void CLedgery::DeleteUnitType(std::string_view unitType) {
  parts_->unitCatalog.DeleteUnitType(unitType);
}

void CLedgery::SetUnitType(std::string_view unitType, const ole::Collection& units) {
  parts_->unitCatalog.SetUnitType(unitType, units);
}

std::string CLedgery::QueryDeleteUnitType(std::string_view unitType) {
  return parts_->unitCatalog.QueryDeleteUnitType(unitType);
}

std::string CLedgery::QueryDeleteUnit(std::string_view unitType, std::string_view unitName) {
  return parts_->unitCatalog.QueryDeleteUnit(unitType, unitName);
}

void CLedgery::GetDefaultUnit(std::string_view unitType, std::string& unitName) {
  parts_->unitCatalog.GetDefaultUnit(unitType, unitName);
}

void CLedgery::GetUnitType(std::string_view unitType, ole::CollectionPtr& units) {
  parts_->unitCatalog.GetUnitType(unitType, units);
}

void CLedgery::GetUnitTypes(ole::CollectionPtr& unitTypes) {
  parts_->unitCatalog.GetUnitTypes(unitTypes);
}

void CLedgery::RenameUnitType(std::string_view oldName, std::string_view newName) {
  parts_->unitCatalog.RenameUnitType(oldName, newName);
}

void CLedgery::RenameUnit(std::string_view unitType, std::string_view oldName,
                          std::string_view newName) {
  parts_->unitCatalog.RenameUnit(unitType, oldName, newName);
}

// The guid comes first here, while DeleteRecord, MoveRecord and IsComplete take the datasheet
// first. All three arguments are plain texts, so the compiler does not notice a wrong order.
bool CLedgery::MoveRecordDS(std::string_view guid, std::string_view oldDatasheet,
                            std::string_view newDatasheet) {
  return parts_->moves.MoveRecordDS(guid, oldDatasheet, newDatasheet);
}

bool CLedgery::IsComplete(std::string_view datasheet, std::string_view guid, bool& complete) {
  return parts_->completeness.IsComplete(datasheet, guid, complete);
}

void CLedgery::KXLGetComponentList(std::string_view datasheet, ole::SafeArray& compInfo) {
  parts_->lists.KXLGetComponentList(datasheet, compInfo);
}

void CLedgery::KXLChangeUnit(std::string& value, std::string_view shapeData,
                             std::string_view windowHandle) {
  parts_->lists.KXLChangeUnit(value, shapeData, windowHandle);
}

// Here too the guid precedes the datasheet, the reverse of most record members. The late-bound
// InheritValues keeps this order.
void CLedgery::InheritValues(std::string_view guid, std::string_view datasheet,
                             const ole::SafeArray& associations) {
  parts_->inheritance.InheritValues(guid, datasheet, associations);
}

// The dispatch table below registers none of the members whose names start with DB, so late-bound
// callers cannot reach them by name. They are spread over three parts: session, definitions and
// files.
bool CLedgery::DBOpenProject() { return parts_->session.DBOpenProject(); }

bool CLedgery::DBGetDatasheetList(std::vector<std::string>& names) {
  return parts_->session.DBGetDatasheetList(names);
}

bool CLedgery::DBUpdateCurrent(std::string_view documentName) {
  return parts_->session.DBUpdateCurrent(documentName);
}

bool CLedgery::DBCommitCurrent(std::string_view documentName) {
  return parts_->session.DBCommitCurrent(documentName);
}

bool CLedgery::DBCommitSaveAs(std::string_view oldName, std::string_view newName) {
  return parts_->session.DBCommitSaveAs(oldName, newName);
}

void CLedgery::zf_Terminate() { parts_->session.zf_Terminate(); }

bool CLedgery::DBGetFieldInfo(std::string_view datasheet, cFieldsPtr& fields) {
  return parts_->definitions.DBGetFieldInfo(datasheet, fields);
}

bool CLedgery::DBGetFieldList(std::int32_t filter, std::string_view datasheet,
                              ole::CollectionPtr& fieldNames) {
  return parts_->definitions.DBGetFieldList(filter, datasheet, fieldNames);
}

bool CLedgery::DBGetCategoryList(ole::CollectionPtr& categories) {
  return parts_->definitions.DBGetCategoryList(categories);
}

bool CLedgery::DBGetDSByCat(std::string_view category, ole::CollectionPtr& datasheets) {
  return parts_->definitions.DBGetDSByCat(category, datasheets);
}

bool CLedgery::DBAddDatasheet(std::string_view datasheet, std::string_view category) {
  return parts_->definitions.DBAddDatasheet(datasheet, category);
}

bool CLedgery::DBAddField(std::string_view datasheet, std::string_view fieldName,
                          const cFieldInfo& fieldInfo) {
  return parts_->definitions.DBAddField(datasheet, fieldName, fieldInfo);
}

// The new name comes before the old one. DBCommitSaveAs, DBSaveAsDoc and DBUpdateDocName take the
// old name first, so check the order when moving a call from one to another.
bool CLedgery::DBCopyBaseDatasheet(std::string_view newName, std::string_view oldName,
                                   std::string_view category) {
  return parts_->definitions.DBCopyBaseDatasheet(newName, oldName, category);
}

bool CLedgery::DBDeleteCategories(const ole::Collection& categoryNames) {
  return parts_->definitions.DBDeleteCategories(categoryNames);
}

bool CLedgery::DBDeleteField(std::string_view datasheet, std::string_view fieldName) {
  return parts_->definitions.DBDeleteField(datasheet, fieldName);
}

bool CLedgery::DBUpdateCategory(std::string_view datasheet, std::string_view category) {
  return parts_->definitions.DBUpdateCategory(datasheet, category);
}

bool CLedgery::DBUpdateFieldInfo(std::string_view datasheet, std::string_view fieldName,
                                 const cFieldInfo& fieldInfo) {
  return parts_->definitions.DBUpdateFieldInfo(datasheet, fieldName, fieldInfo);
}

bool CLedgery::DBValidateFieldName(std::string_view datasheet, const ole::Variant& fieldName,
                                   ole::ErrorNumber& errorCode) {
  return parts_->definitions.DBValidateFieldName(datasheet, fieldName, errorCode);
}

std::string CLedgery::DBGetProjInfoName() { return parts_->definitions.DBGetProjInfoName(); }

bool CLedgery::DBAddDocument(std::string_view bareName, std::string_view fullName,
                             std::int32_t docType) {
  return parts_->files.DBAddDocument(bareName, fullName, docType);
}

bool CLedgery::DBRemoveDocument(std::string_view fullName) {
  return parts_->files.DBRemoveDocument(fullName);
}

bool CLedgery::DBRemoveDocRecords(std::string_view fullName) {
  return parts_->files.DBRemoveDocRecords(fullName);
}

bool CLedgery::DBSaveAsDoc(std::string_view oldName, std::string_view newName) {
  return parts_->files.DBSaveAsDoc(oldName, newName);
}

bool CLedgery::DBGetDocList(std::vector<cDocumentPtr>& documents) {
  return parts_->files.DBGetDocList(documents);
}

bool CLedgery::DBPurgeProject() { return parts_->files.DBPurgeProject(); }

bool CLedgery::DBUpdateDocName(std::string_view oldName, std::string_view newName) {
  return parts_->files.DBUpdateDocName(oldName, newName);
}

bool CLedgery::DBUpdatePageName(std::string_view documentName, std::string_view oldPage,
                                std::string_view newPage) {
  return parts_->files.DBUpdatePageName(documentName, oldPage, newPage);
}

bool CLedgery::DBWriteProjectSettings(bool intelligentTagsOn, bool reuseTags,
                                      bool changeDisplayUnits) {
  return parts_->files.DBWriteProjectSettings(intelligentTagsOn, reuseTags, changeDisplayUnits);
}

// The status is stored through tagFormats, but CheckRequiredFields, which hands a status back,
// belongs to completeness. A change to what the status numbers mean has to be made in both parts.
void CLedgery::SetComponentStatus(std::string_view datasheet, std::string_view guid,
                                  std::int32_t status) {
  parts_->tagFormats.SetComponentStatus(datasheet, guid, status);
}

bool CLedgery::CheckRequiredFields(std::string_view datasheet, std::string_view guid,
                                   std::int32_t& status) {
  return parts_->completeness.CheckRequiredFields(datasheet, guid, status);
}

UnitFactors CLedgery::UnitFactorsOf(std::string_view unitType, std::string_view unitName) {
  return parts_->units.FactorsOf(unitType, unitName);
}

// The unit to convert from comes before the unit to convert to, and one unit type covers both, so
// the two units have to belong to the same type. Swapped units compile and give the inverse
// conversion.
double CLedgery::ConvertUnits(double value, std::string_view unitType, std::string_view fromUnit,
                              std::string_view toUnit) {
  return parts_->units.Convert(value, unitType, fromUnit, toUnit);
}

std::string CLedgery::ToDisplayUnit(std::string_view value, const cFieldInfo& field) {
  return parts_->units.ToDisplayUnit(value, field);
}

bool CLedgery::RecalcAllTags() { return parts_->tagFormats.RecalcAllTags(); }

bool CLedgery::RecalcDatasheetTags(std::string_view datasheet) {
  return parts_->tagFormats.RecalcDatasheetTags(datasheet);
}

// Here and in the next two members tag is a reference to the caller's shared pointer, so the part
// can put another expression object in its place. A caller must go on with the pointer as it
// stands after the call, not with an earlier copy.
bool CLedgery::ReadTagInputs(std::string_view datasheet, std::string_view guid,
                             CTagExpressionPtr& tag) {
  return parts_->tagFormats.ReadTagInputs(datasheet, guid, tag);
}

bool CLedgery::CalcTagNumber(std::string_view datasheet, std::string_view guid,
                             CTagExpressionPtr& tag) {
  return parts_->tagFormats.CalcTagNumber(datasheet, guid, tag);
}

// The expression comes first here, before the datasheet and guid; ReadTagInputs and CalcTagNumber
// take it last.
void CLedgery::StoreTagNumber(CTagExpressionPtr& tag, std::string_view datasheet,
                              std::string_view guid) {
  parts_->tagFormats.StoreTagNumber(tag, datasheet, guid);
}

// There are two separate answers, the returned bool and found; a caller should not read one for
// the other.
bool CLedgery::CloseCounterGap(std::string_view datasheet, std::string_view guid,
                               ole::SafeArray& batch, bool& found) {
  return parts_->tagFormats.CloseCounterGap(datasheet, guid, batch, found);
}

// Gives this object as the substitution interface without keeping it alive; the holder has to lock
// the pointer at each use and test the result. lock() gives null when no shared_ptr owns this
// object, as on the stack or during destruction, and the result is then an empty weak pointer
// instead of an exception.
std::weak_ptr<ISubstitutions> CLedgery::Substitutions() {
  return std::dynamic_pointer_cast<ISubstitutions>(weak_from_this().lock());
}

// --- dispatch ---------------------------------------------------------------------

// A member that answers nothing in C++ (it raises when it fails) answers
// True to a late-bound caller.
void CLedgery::BuildDispatchTable(ole::DispatchTable<CLedgery>& t) {
  using L = CLedgery;
  using Args = std::span<ole::Variant>;
  t.Property(
      "CascadeMode", [](L& l, Args) { return ole::Variant(l.CascadeMode()); },
      [](L& l, Args, const ole::Variant& v) { l.SetCascadeMode(v.ToBool()); });
  // The user-interface library calls Project as a method by its fixed id; a
  // property read reaches it too.
  t.Method(
      "Project",
      [](L& l, Args) { return ole::Variant(std::dynamic_pointer_cast<ole::IDispatch>(l.Project())); },
      0x60030002);
  t.Method("AddRecord", [](L& l, Args a) {
    // The count is checked before any argument is read, because indexing a span does no bounds
    // check of its own. In a new handler keep this line first, and raise the number whenever a
    // further a[i] is read: five here, for a[0] to a[4].
    ole::RequireArgs(a, 5);
    // The field entries are left to the default argument of AddRecord, so a late-bound caller
    // cannot pass any with the new record.
    l.AddRecord(a[0].ToString(), a[1].ToString(), a[2].ToString(), a[3].ToString(), a[4].ToBool());
    return ole::Variant(true);
  });
  t.Method("DeleteRecord", [](L& l, Args a) {
    ole::RequireArgs(a, 2);
    l.DeleteRecord(a[0].ToString(), a[1].ToString());
    return ole::Variant(true);
  });
  t.Method("CopyFieldValues", [](L& l, Args a) {
    ole::RequireArgs(a, 3);
    l.CopyFieldValues(a[0].ToString(), a[1].ToString(), a[2].ToString());
    return ole::Variant(true);
  });
  t.Method("CopyRecords", [](L& l, Args a) {
    ole::RequireArgs(a, 1);
    // The argument goes on as the variant it is, with no conversion here, and the caller gets the
    // member's own answer instead of a fixed True.
    return ole::Variant(l.CopyRecords(a[0]));
  });
  t.Method("GetTagFormat", [](L& l, Args a) {
    ole::RequireArgs(a, 2);
    // The text starts as the caller's own and is written back whether or not a format was found.
    // If the caller passes "X-1" and the member answers false without touching the text, the
    // caller gets False and still has "X-1".
    std::string format = a[1].ToText();
    const bool found = l.GetTagFormat(a[0].ToString(), format);
    a[1] = ole::Variant(format);
    return ole::Variant(found);
  });
  t.Method("GetFieldValue", [](L& l, Args a) {
    ole::RequireArgs(a, 4);
    // Seeded from the fourth argument for the same reason as in GetTagFormat: a value the member
    // leaves alone returns to the caller as the text it was.
    std::string value = a[3].ToText();
    const bool found = l.GetFieldValue(a[0].ToString(), a[1].ToString(), a[2].ToString(), value);
    a[3] = ole::Variant(value);
    return ole::Variant(found);
  });
  t.Method("GetFieldValues", [](L& l, Args a) {
    ole::RequireArgs(a, 4);
    // An array given by the caller is handed on to the member; any other argument starts as an
    // unallocated array, which the member has to allocate to return anything.
    ole::SafeArray values = a[3].IsArray() ? a[3].Array() : ole::SafeArray();
    const bool read = l.GetFieldValues(a[0].ToString(), ListTexts(a[1]), ListTexts(a[2]), values);
    // Written back only when there is an array. If the caller passed Empty and the member
    // allocated nothing, the argument stays Empty instead of becoming an array without bounds. The
    // bool is returned either way.
    if (values.IsAllocated()) a[3] = ole::Variant(std::move(values));
    return ole::Variant(read);
  });
  t.Method("GetDBValuesList", [](L& l, Args a) {
    ole::RequireArgs(a, 5);
    // The out array follows the same rule as in GetFieldValues, but it is the fifth argument,
    // after the document and page names.
    ole::SafeArray values = a[4].IsArray() ? a[4].Array() : ole::SafeArray();
    const bool read =
        l.GetDBValuesList(a[0].ToString(), a[1].ToString(), a[2].ToString(), ListTexts(a[3]), values);
    if (values.IsAllocated()) a[4] = ole::Variant(std::move(values));
    return ole::Variant(read);
  });
  t.Method("SetFieldValues", [](L& l, Args a) {
    ole::RequireArgs(a, 2);
    // A batch that is no array has no entries.
    l.SetFieldValues(a[0].ToString(), a[1].IsArray() ? a[1].Array() : ole::SafeArray());
    return ole::Variant(true);
  });
  t.Method("MoveRecord", [](L& l, Args a) {
    ole::RequireArgs(a, 4);
    l.MoveRecord(a[0].ToString(), a[1].ToString(), a[2].ToString(), a[3].ToString());
    return ole::Variant(true);
  });
  t.Method("SetTagFormat", [](L& l, Args a) {
    ole::RequireArgs(a, 2);
    l.SetTagFormat(a[0].ToString(), a[1].ToText());
    return ole::Variant(true);
  });
  t.Method("GetTagOverride", [](L& l, Args a) {
    ole::RequireArgs(a, 3);
    // Empty, as from a variable never assigned, is taken as False without a conversion; any other
    // value goes through ToBool.
    bool tagOverride = a[2].IsEmpty() ? false : a[2].ToBool();
    const bool found = l.GetTagOverride(a[0].ToString(), a[1].ToString(), tagOverride);
    // Written back even when the component was not found, so an Empty argument comes back as a
    // Boolean. IsComplete below differs: it leaves the argument alone in that case.
    a[2] = ole::Variant(tagOverride);
    return ole::Variant(found);
  });
  t.Method("SetTagOverride", [](L& l, Args a) {
    ole::RequireArgs(a, 3);
    l.SetTagOverride(a[0].ToString(), a[1].ToString(), a[2].ToBool());
    return ole::Variant(true);
  });
  t.Method("CalcTagCounterTemp", [](L& l, Args a) {
    ole::RequireArgs(a, 1);
    // An object of another class gives a null pointer here, and the handler then answers False
    // without calling the member. With the right class the member works on the caller's own
    // object, so nothing has to be written back to a[0].
    auto tag = std::dynamic_pointer_cast<CTagExpression>(a[0].ToObject());
    return ole::Variant(tag ? l.CalcTagCounterTemp(*tag) : false);
  });
  // The remaining members are added to the same table in four groups. A member registered in none
  // of them, nor above, cannot be called by name.
  AddTabOrderMembers(t);
  AddSubstitutionMembers(t);
  AddUnitMembers(t);
  AddComponentMembers(t);
}

// Registers the tab-order members. GetTabOrder and GetNonTabOrder have the same signature, so one
// local helper builds both handlers from a pointer to the member.
void CLedgery::AddTabOrderMembers(ole::DispatchTable<CLedgery>& t) {
  using L = CLedgery;
  using Args = std::span<ole::Variant>;
  using FieldLists =
      void (L::*)(std::string_view, ole::CollectionPtr&, ole::CollectionPtr&, ole::CollectionPtr&);
  // (datasheet, labels, field names, shape ids)
  const auto withFieldLists = [&t](std::string name, FieldLists member) {
    // The member pointer is captured by copy because the table keeps the handler after this
    // function has returned; a reference to the parameter would dangle. The helper itself may hold
    // t by reference, since it is used only within this function.
    t.Method(std::move(name), [member](L& l, Args a) {
      ole::RequireArgs(a, 4);
      // The three collections start as null and the caller's arguments are never read. All three
      // arguments are overwritten afterwards, so whatever they held before is lost.
      ole::CollectionPtr labels;
      ole::CollectionPtr fields;
      ole::CollectionPtr shapes;
      (l.*member)(a[0].ToString(), labels, fields, shapes);
      a[1] = ole::Variant(labels);
      a[2] = ole::Variant(fields);
      a[3] = ole::Variant(shapes);
      return ole::Variant(true);
    });
  };
  withFieldLists("GetTabOrder", &L::GetTabOrder);
  // Called by name from the navigator: (datasheet, array by reference).
  t.Method("KXLGetTabOrder", [](L& l, Args a) {
    ole::RequireArgs(a, 2);
    // The second argument is passed on itself, not through a local, so the member writes straight
    // into the caller's variant and decides alone whether it changes.
    return ole::Variant(l.KXLGetTabOrder(a[0].ToString(), a[1]));
  });
  withFieldLists("GetNonTabOrder", &L::GetNonTabOrder);
  t.Method("SetTabOrder", [](L& l, Args a) {
    ole::RequireArgs(a, 2);
    // CollectionArg counts arguments from 0, like a[i]: 1 is the second argument, the field names.
    l.SetTabOrder(a[0].ToString(), dispatch::CollectionArg(a, 1));
    return ole::Variant(true);
  });
  t.Method("GetNextTabNumber", [](L& l, Args a) {
    ole::RequireArgs(a, 2);
    // Purely an out value: it starts at 0 and the caller's number is not read. The type has to be
    // 16 bits wide to bind to the member's reference parameter.
    std::int16_t next = 0;
    l.GetNextTabNumber(a[0].ToString(), next);
    a[1] = ole::Variant(next);
    return ole::Variant(true);
  });
}

// Registers the substitution table members. Out arguments start from fresh locals here, so what
// the caller had in them is not read and is replaced after the call.
void CLedgery::AddSubstitutionMembers(ole::DispatchTable<CLedgery>& t) {
  using L = CLedgery;
  using Args = std::span<ole::Variant>;
  t.Method("GetSubstTable", [](L& l, Args a) {
    ole::RequireArgs(a, 3);
    ole::CollectionPtr values;
    ole::CollectionPtr substitutions;
    l.GetSubstTable(a[0].ToString(), values, substitutions);
    a[1] = ole::Variant(values);
    a[2] = ole::Variant(substitutions);
    return ole::Variant(true);
  });
  t.Method("GetSubstTables", [](L& l, Args a) {
    ole::RequireArgs(a, 1);
    // The only argument is the out collection; there is no table name to pass in, so the result
    // goes to a[0].
    ole::CollectionPtr tables;
    l.GetSubstTables(tables);
    a[0] = ole::Variant(tables);
    return ole::Variant(true);
  });
  t.Method("DeleteSubstTables", [](L& l, Args a) {
    ole::RequireArgs(a, 1);
    l.DeleteSubstTables(dispatch::CollectionArg(a, 0));
    return ole::Variant(true);
  });
  t.Method("SetSubstTable", [](L& l, Args a) {
    ole::RequireArgs(a, 3);
    // Values come second and substitutions third, the order in which GetSubstTable hands them out,
    // so the two collections read from one table can be passed on unchanged to write another.
    l.SetSubstTable(a[0].ToString(), dispatch::CollectionArg(a, 1), dispatch::CollectionArg(a, 2));
    return ole::Variant(true);
  });
  // (table, value or substitution, out text)
  using Lookup = bool (L::*)(std::string_view, std::string_view, std::string&);
  // Builds the handlers of the two lookups, which differ only in direction. As in the tab-order
  // helper, the member pointer is copied into the handler because the handler outlives this
  // function.
  const auto lookup = [&t](std::string name, Lookup member) {
    t.Method(std::move(name), [member](L& l, Args a) {
      ole::RequireArgs(a, 3);
      std::string found;
      const bool done = (l.*member)(a[0].ToString(), a[1].ToString(), found);
      // Written back even when the lookup fails. found starts empty, so if the member answers
      // false without setting it, a caller that passed "old" gets an empty text and False, unlike
      // GetTagFormat, which would return "old".
      a[2] = ole::Variant(found);
      return ole::Variant(done);
    });
  };
  // This one goes from a value to its substitution and GetSubstValue goes back. Both have the same
  // signature, so exchanged pointers would compile and turn the lookups around.
  lookup("GetSubstitution", &L::GetSubstitution);
  lookup("GetSubstValue", &L::GetSubstValue);
}

// Registers the members for unit types and units. The two Query members return their text
// directly; the others here answer True and hand any result back through an argument.
void CLedgery::AddUnitMembers(ole::DispatchTable<CLedgery>& t) {
  using L = CLedgery;
  using Args = std::span<ole::Variant>;
  // Members that fill an out collection: (unit type, collection).
  const auto withCollection = [&t](std::string name,
                                   void (L::*member)(std::string_view, ole::CollectionPtr&)) {
    t.Method(std::move(name), [member](L& l, Args a) {
      ole::RequireArgs(a, 2);
      ole::CollectionPtr collection;
      (l.*member)(a[0].ToString(), collection);
      // Assigned after the member returns, so if it raises, the caller's argument keeps its
      // earlier content.
      a[1] = ole::Variant(collection);
      return ole::Variant(true);
    });
  };
  withCollection("GetUnitNames", &L::GetUnitNames);
  t.Method("AddUnitType", [](L& l, Args a) {
    ole::RequireArgs(a, 2);
    l.AddUnitType(a[0].ToString(), a[1].ToString());
    return ole::Variant(true);
  });
  t.Method("DeleteUnitType", [](L& l, Args a) {
    ole::RequireArgs(a, 1);
    l.DeleteUnitType(a[0].ToString());
    return ole::Variant(true);
  });
  t.Method("SetUnitType", [](L& l, Args a) {
    ole::RequireArgs(a, 2);
    // The unit type is a text and its units have to arrive as a collection object; the member
    // receives a reference to it, not a list of texts.
    l.SetUnitType(a[0].ToString(), dispatch::CollectionArg(a, 1));
    return ole::Variant(true);
  });
  t.Method("QueryDeleteUnitType", [](L& l, Args a) {
    ole::RequireArgs(a, 1);
    // The member's text is the whole answer. A caller must not test it like the True of
    // DeleteUnitType, which only says that nothing was raised.
    return ole::Variant(l.QueryDeleteUnitType(a[0].ToString()));
  });
  t.Method("QueryDeleteUnit", [](L& l, Args a) {
    ole::RequireArgs(a, 2);
    return ole::Variant(l.QueryDeleteUnit(a[0].ToString(), a[1].ToString()));
  });
  t.Method("GetDefaultUnit", [](L& l, Args a) {
    ole::RequireArgs(a, 2);
    // Starts from the caller's text, and the member has no found flag. If it leaves the text
    // alone, the caller gets True and its own text back, so the answer alone does not show that a
    // default unit exists.
    std::string unit = a[1].ToText();
    l.GetDefaultUnit(a[0].ToString(), unit);
    a[1] = ole::Variant(unit);
    return ole::Variant(true);
  });
  t.Method("RenameUnitType", [](L& l, Args a) {
    ole::RequireArgs(a, 2);
    // The old name precedes the new one; RenameUnit below keeps that order after the unit type.
    l.RenameUnitType(a[0].ToString(), a[1].ToString());
    return ole::Variant(true);
  });
  t.Method("RenameUnit", [](L& l, Args a) {
    ole::RequireArgs(a, 3);
    l.RenameUnit(a[0].ToString(), a[1].ToString(), a[2].ToString());
    return ole::Variant(true);
  });
  // Fills a collection with the units of one type, despite a name that differs from GetUnitTypes
  // by a single letter.
  withCollection("GetUnitType", &L::GetUnitType);
  // Has no unit type argument, so withCollection, which expects the type in a[0] and the
  // collection in a[1], cannot build it.
  t.Method("GetUnitTypes", [](L& l, Args a) {
    ole::RequireArgs(a, 1);
    ole::CollectionPtr types;
    l.GetUnitTypes(types);
    a[0] = ole::Variant(types);
    return ole::Variant(true);
  });
}

// Registers the members that work on single components and on component lists. The order of
// datasheet and guid varies among them, so each handler has to follow the signature of its own
// member.
void CLedgery::AddComponentMembers(ole::DispatchTable<CLedgery>& t) {
  using L = CLedgery;
  using Args = std::span<ole::Variant>;
  t.Method("MoveRecordDS", [](L& l, Args a) {
    ole::RequireArgs(a, 3);
    // a[0] is the guid, a[1] the datasheet the component leaves and a[2] the one it goes to.
    return ole::Variant(l.MoveRecordDS(a[0].ToString(), a[1].ToString(), a[2].ToString()));
  });
  t.Method("IsComplete", [](L& l, Args a) {
    ole::RequireArgs(a, 3);
    bool complete = a[2].IsEmpty() ? false : a[2].ToBool();
    const bool found = l.IsComplete(a[0].ToString(), a[1].ToString(), complete);
    // Only a component that was found changes the argument: otherwise an Empty argument stays
    // Empty and the caller has to look at the returned False.
    if (found) a[2] = ole::Variant(complete);
    return ole::Variant(found);
  });
  t.Method("KXLGetComponentList", [](L& l, Args a) {
    ole::RequireArgs(a, 2);
    ole::SafeArray list;
    l.KXLGetComponentList(a[0].ToString(), list);
    if (list.IsAllocated()) a[1] = ole::Variant(std::move(list));  // an empty list leaves the caller's
    // True says only that nothing was raised. It is also the answer when no list was written, so a
    // caller has to look at its own argument to tell the two apart.
    return ole::Variant(true);
  });
  t.Method("KXLChangeUnit", [](L& l, Args a) {
    ole::RequireArgs(a, 3);
    // The value is both input and output and stands first, unlike the out arguments of the other
    // members, which come last.
    std::string value = a[0].ToText();
    l.KXLChangeUnit(value, a[1].ToText(), a[2].ToText());
    a[0] = ole::Variant(value);
    return ole::Variant(true);
  });
  t.Method("InheritValues", [](L& l, Args a) {
    ole::RequireArgs(a, 3);
    // Anything but an array becomes an unallocated array, so the member is still called, with no
    // associations, instead of the call failing on the conversion.
    const ole::SafeArray associations = a[2].IsArray() ? a[2].Array() : ole::SafeArray();
    l.InheritValues(a[0].ToString(), a[1].ToString(), associations);
    return ole::Variant(true);
  });
}

}  // namespace ledgery

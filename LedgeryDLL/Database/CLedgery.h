// CLedgery: the one gateway to the project database, a file beside the
// project drawing holding the datasheet definitions, one table of component
// rows per datasheet, units, substitutions, tag counters, the project's
// documents and settings. No other library touches the database engine.
//
// One object per system: the system object makes it by its ProgID, calls
// Initialize (which makes the project object) and takes the project from
// it. It makes and owns the library's context (LedgeryContext), which it
// hands to the project and its parts. Other libraries call its public
// members, by name through its dispatch table or early bound; the project
// manager alone calls the DB... procedures ("friend" members), which answer
// true or false and raise nothing.
//
// It is the facade of its parts, each a class of its own: the open database
// with its statements and transactions (DatabaseConnection), the unit
// conversion (UnitConverter), the row read once for a write (RowSnapshot),
// the snapshot tables of the documents (DocumentSnapshots), the tag numbers
// with their registry, counters and the journal of a change (TagService) and
// the write engine of field values (FieldValueWriter). Its members are
// carried out by groups of their own, to which it forwards: the session of
// the open database (DatabaseSession), the datasheet and field definitions
// (DatasheetDefinitions), field values (FieldValues), tags (TagFormats),
// component records (ComponentRecords), moves to another datasheet
// (DatasheetMoves), completeness (Completeness), the Explorer's component
// list (ComponentLists), inherited values (ValueInheritance), substitution
// tables (SubstitutionTables), tab order (TabOrder), units (UnitCatalog) and
// the project's documents and settings (ProjectFiles). It keeps the dispatch
// table. A member names the datasheet it works on; nothing keeps a datasheet
// between calls.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Automation/Collection.h"
#include "Automation/Dispatch.h"
#include "Automation/SafeArray.h"
#include "CorvaDLL/ICommandData.h"
#include "CorvaDLL/ICoreDatabase.h"
#include "Dao/Database.h"
#include "Dao/Workspace.h"
#include "LedgeryDLL/Data/CTagExpression.h"
#include "LedgeryDLL/Data/IProjectModel.h"
#include "LedgeryDLL/Data/ISubstitutions.h"
#include "LedgeryDLL/Data/ITagFormatSource.h"
#include "LedgeryDLL/Data/cDatasheetInfo.h"
#include "LedgeryDLL/Data/cDocument.h"
#include "LedgeryDLL/Data/cFields.h"
#include "LedgeryDLL/Data/cKeyedCollection.h"
#include "LedgeryDLL/Database/MemberTypes.h"
#include "LedgeryDLL/Database/UnitConversion.h"
#include "LedgeryDLL/Database/cTagNumbers.h"

namespace ledgery {

class CLedgeryParts;
class DatabaseConnection;
class LedgeryContext;

class CLedgery : public ole::Dispatchable<CLedgery>,
                 public corva::ICoreDatabase,
                 public ISubstitutions,
                 public ITagFormatSource {
 public:
  static constexpr std::string_view kProgId = "TavloKS6Database.CLedgery";
  // The log text of a renumbering that did not reach every component.
  static constexpr std::string_view kNotEveryTagText = ledgery::kNotEveryTagText;

  // Makes the project object, given the library's context, when Initialize runs.
  using ProjectFactory = std::function<IProjectModelPtr(std::weak_ptr<LedgeryContext>)>;

  explicit CLedgery(ProjectFactory makeProject = {});
  // Logs "cLedgery.Terminate" and empties the library's context.
  ~CLedgery() override;
  CLedgery(const CLedgery&) = delete;
  CLedgery& operator=(const CLedgery&) = delete;

  // When true, field changes are not passed on to associated shapes.
  bool CascadeMode() const { return cascadeMode_; }
  void SetCascadeMode(bool cascade) { cascadeMode_ = cascade; }

  // Makes the project, registers it as the first command client (group
  // Project) and keeps the shared services. Touches no database; errors
  // reach the caller.
  void Initialize(const std::shared_ptr<corva::CCommandHandler>& commandHandler,
                  const std::shared_ptr<corva::CProcessGlobals>& globals) override;
  // The project object; none before Initialize.
  IProjectModelPtr Project() const;
  // The library's context, for what the library's classes are made with.
  std::weak_ptr<LedgeryContext> Context() const { return context_; }
  corva::ICoreProjectPtr CoreProject() override;

  // --- public members of the interface ------------------------------------
  // Field values. Reads give a numeric value of a field with units in its
  // display unit and precision; the raw list gives stored texts in tag order.
  //
  // One value; empty when the component has no row; false when several rows
  // match. Raises 2535.
  [[nodiscard]] bool GetFieldValue(std::string_view datasheet, std::string_view guid,
                                   std::string_view fieldName, std::string& value);
  // values(i, j) = field j of component i; false when a list is empty or a
  // GUID has no row (the rows before it stay filled). Raises 2536.
  [[nodiscard]] bool GetFieldValues(std::string_view datasheet, const std::vector<std::string>& guids,
                                    const std::vector<std::string>& fieldNames, ole::SafeArray& values);
  // The same texts handed on as they are read, for a reader that puts them
  // where it shows them: take(k, texts) with texts[j] field j of component
  // k, good only during the call (a text shown as it is stored is not
  // copied, so take reads nothing else of the database), for the first row
  // found of each component, in no set order. Answers the rows found per
  // component: the texts handed on for one without exactly one row are not
  // its values. Raises 2536.
  using FieldTexts = ledgery::FieldTexts;
  std::vector<std::int32_t> ReadFieldTexts(std::string_view datasheet, std::span<const std::string> guids,
                                           const std::vector<std::string>& fieldNames, const FieldTexts& take);
  // Raw columns of every row of a datasheet ("*" as document), of one
  // document ("*" as page) or of one page, by tag then GUID; a name the table
  // lacks gives empty text. False when no row matches or no name is given.
  // Raises 2536.
  [[nodiscard]] bool GetDBValuesList(std::string_view datasheet, std::string_view docName,
                                     std::string_view pageName, const std::vector<std::string>& fieldNames,
                                     ole::SafeArray& values);
  // Such a list's stored texts in display form, as the reads above give
  // them: column j holds field fieldNames[j], shown in its display unit and
  // precision, with the unit factors looked up once per column. A column
  // whose name the datasheet does not define stays as it is. Raises 2536.
  void ShowInDisplayUnits(std::string_view datasheet, const std::vector<std::string>& fieldNames,
                          ole::SafeArray& values);
  // Writes a batch (rows 1..n; columns 1 GUID, 2 column name, 3 value) of
  // one datasheet's components, with its effect on their tags, the notices
  // and the values passed on to associated components. One transaction:
  // nothing of a batch that fails stays written. Raises 2537.
  void SetFieldValues(std::string_view datasheet, const ole::SafeArray& batch);

  // Tags. The stored tag format of a datasheet (empty when it has none);
  // false when more than one definition row names it. Raises 2557.
  [[nodiscard]] bool GetTagFormat(std::string_view datasheet, std::string& tagFormat) override;
  // Stores the format and renumbers the datasheet. Raises 2558.
  void SetTagFormat(std::string_view datasheet, std::string_view tagFormat);
  // A component's _TagOverride; false, unchanged, unless exactly one row
  // matched. Raises 2557.
  [[nodiscard]] bool GetTagOverride(std::string_view datasheet, std::string_view guid, bool& tagOverride);
  // Writes _TagOverride; the tag is not recalculated. Raises 2558.
  void SetTagOverride(std::string_view datasheet, std::string_view guid, bool tagOverride);
  // The counter a component loaded into the expression would get now,
  // without taking it; false on any error.
  [[nodiscard]] bool CalcTagCounterTemp(CTagExpression& tag);

  // --- component records ---------------------------------------------------
  // The values a new component is made with: (field name, value) pairs, a
  // number in the field's display unit, as SetFieldValues takes it.
  using FieldEntries = ledgery::FieldEntries;
  // Adds a component's row with `values` over the datasheet's defaults (an
  // entry that names no field of the datasheet is left out and logged), or
  // puts a deleted component's row back as it was; works its tag out once,
  // from the row as made, registers it (unless the row is the target of a
  // copy, whose data and tag come from CopyRecords) and announces it. Its
  // status is the completeness of the row as made, its tag included, or 2
  // when another component holds that tag. Raises 2532.
  void AddRecord(std::string_view datasheet, std::string_view guid,
                 std::string_view docName, std::string_view pageName,
                 bool copiedRecord, const FieldEntries& values = {});
  // Deletes a component's row, keeping its values for undo, closes the gap
  // in its counters (tags reused) and announces it. Raises 2533.
  void DeleteRecord(std::string_view datasheet, std::string_view guid);
  // Moves a component's row to another document and page; no row with that
  // GUID is no failure. Raises 2538.
  void MoveRecord(std::string_view datasheet, std::string_view guid,
                  std::string_view newDocName, std::string_view newPageName);
  // Gives copied components the data of their sources. The list is a
  // two-dimensional text array, rows from 1, columns 1 datasheet, 2 source
  // GUID, 3 target GUID. Raises 2534 when the list or a source cannot be
  // read; false (logged) when a datasheet's write fails.
  [[nodiscard]] bool CopyRecords(const ole::Variant& shapeInfo);
  // Sets a column of every row of a datasheet to another column's value
  // (a renamed field). Raises 2518.
  void CopyFieldValues(std::string_view datasheet, std::string_view sourceField,
                       std::string_view targetField);

  // --- tab order ----------------------------------------------------------
  // A failure raises 2551 (reads), 2552 (SetTabOrder) or 2557
  // (GetNextTabNumber), with the datasheet's name. Filled collections are
  // new ones.
  // The tab stops in tab order: labels and field names keyed by field name,
  // shape ids as decimal text keyed by themselves.
  void GetTabOrder(std::string_view datasheet, ole::CollectionPtr& labels,
                   ole::CollectionPtr& fieldNames, ole::CollectionPtr& shapeIds);
  // The shape ids of the tab stops in tab order, a 16-bit array from 0;
  // false, the array left as it came, when there is no tab stop.
  [[nodiscard]] bool KXLGetTabOrder(std::string_view datasheet, ole::Variant& shapeIdList);
  // The fields outside the tab order, as the table gives them; labels keyed
  // by themselves.
  void GetNonTabOrder(std::string_view datasheet, ole::CollectionPtr& labels,
                      ole::CollectionPtr& fieldNames, ole::CollectionPtr& shapeIds);
  // Makes exactly these fields the tab stops, numbered 1, 2 ... in
  // collection order; the others leave the tab order.
  void SetTabOrder(std::string_view datasheet, const ole::Collection& fieldNames);
  // The highest tab number of the datasheet plus 1 (1 when none is above 0).
  void GetNextTabNumber(std::string_view datasheet, std::int16_t& next);

  // --- substitution tables ------------------------------------------------
  // A failure raises 2553-2556, with the table's name where one is given.
  // A table's rows sorted by value: values and substitutions keyed by value.
  void GetSubstTable(std::string_view table, ole::CollectionPtr& values,
                     ole::CollectionPtr& substitutions);
  // The names of all tables, each keyed by itself.
  void GetSubstTables(ole::CollectionPtr& tables);
  // Deletes every row of each named table, one table after the other.
  void DeleteSubstTables(const ole::Collection& tableNames);
  // Replaces a table's rows by the pairs (values k, substitutions k), all
  // or nothing; no values remove the table.
  void SetSubstTable(std::string_view table, const ole::Collection& values,
                     const ole::Collection& substitutions);
  // The substitution of a value in a substitution table, the table's
  // "_Default" row standing in for a value it does not list; false (and
  // empty) when the table gives none.
  [[nodiscard]] bool GetSubstitution(std::string_view table, std::string_view value,
                                     std::string& substitution);
  // The value that has a substitution, a real value before the "_Default"
  // row; false (and empty) when no row has it.
  [[nodiscard]] bool GetSubstValue(std::string_view table, std::string_view substitution,
                                   std::string& value);

  // --- units of measure ---------------------------------------------------
  // A failure raises (2539-2545) with the unit type's name.
  // The names of a type's units, in table order, each keyed by itself.
  void GetUnitNames(std::string_view unitType, ole::CollectionPtr& unitNames);
  // A new type with its base unit (multiplier 1, offset 0).
  void AddUnitType(std::string_view unitType, std::string_view defaultUnit);
  void DeleteUnitType(std::string_view unitType);
  // Replaces the type's units by a collection of cUnit, all or nothing.
  void SetUnitType(std::string_view unitType, const ole::Collection& units);
  // A datasheet with a field of the type (or of the type and that unit,
  // stored or displayed), or "" when none has one.
  std::string QueryDeleteUnitType(std::string_view unitType);
  std::string QueryDeleteUnit(std::string_view unitType, std::string_view unitName);
  // The name of the type's base unit; raises when it has none.
  void GetDefaultUnit(std::string_view unitType, std::string& unitName);
  // The type's units as cUnit records keyed by name, the base unit first.
  void GetUnitType(std::string_view unitType, ole::CollectionPtr& units);
  // The distinct unit types, each keyed by itself.
  void GetUnitTypes(ole::CollectionPtr& unitTypes);
  // A unit type, or one unit of a type, given another name: in one
  // transaction its unit rows and every field definition that names it (the
  // type, or the unit as stored or display unit) take the new name; the
  // definitions of those datasheets are read again on their next use. A
  // failure raises 2542 with the unit type's name and changes nothing.
  void RenameUnitType(std::string_view oldName, std::string_view newName);
  void RenameUnit(std::string_view unitType, std::string_view oldName,
                  std::string_view newName);

  // --- whole components: moves, completeness, lists, inheritance -------------
  // Moves a component's row to another datasheet's table in one transaction,
  // with the fields both have; a calculated tag is worked out again under the
  // new format. False when the old table has no such row. Raises 2546.
  [[nodiscard]] bool MoveRecordDS(std::string_view guid, std::string_view oldDatasheet,
                                  std::string_view newDatasheet);
  // Whether every required field of the component holds a value; false (and
  // `complete` untouched) when the component has no row. Raises 2547.
  [[nodiscard]] bool IsComplete(std::string_view datasheet, std::string_view guid, bool& complete);
  // The datasheet's components (0..n-1) by GUID, tag, document, page and
  // status (0..4), in tag order and then GUID order, letter case ignored; an
  // empty datasheet leaves the array as it was. Raises 2548.
  void KXLGetComponentList(std::string_view datasheet, ole::SafeArray& compInfo);
  // The user picked another unit in a field shape's unit list on the
  // datasheet form in a window: the field's display unit becomes that unit
  // and a numeric value is converted to it and formatted to the field's
  // precision (any other text is left). Raises 2549.
  void KXLChangeUnit(std::string& value, std::string_view shapeData, std::string_view windowHandle);
  // Fills the component's inheriting fields from its parents in the
  // association list (rows from 1: GUID, datasheet; "None" for a shape
  // without a record), the first parent holding a source value giving it.
  // Each parent's values are one write. Raises 2550.
  void InheritValues(std::string_view guid, std::string_view datasheet,
                     const ole::SafeArray& associations);

  // --- the project manager's procedures: open, revert, commit, close ------
  // Opens ProjectPath + ProjectName + ".mdb", restores datasheets from
  // snapshots left by a session that did not close, makes fresh snapshots,
  // the definitions and the tag registry. A failure shows its message.
  [[nodiscard]] bool DBOpenProject();
  // Distinct datasheet names of the definitions, ascending.
  [[nodiscard]] bool DBGetDatasheetList(std::vector<std::string>& names);
  // Puts a document's rows back as of its last save (the document closed
  // unsaved). The tags recalculated after the revert, when tags are reused,
  // follow it: a failure of theirs is logged, the revert stays done.
  [[nodiscard]] bool DBUpdateCurrent(std::string_view documentName);
  // Makes a document's current rows its saved rows (the document was saved).
  [[nodiscard]] bool DBCommitCurrent(std::string_view documentName);
  // The same after a save under a new name, the rows already renamed.
  [[nodiscard]] bool DBCommitSaveAs(std::string_view oldName, std::string_view newName);
  // Writes the counters back, drops the snapshots and closes the database.
  void zf_Terminate();

  // --- datasheet and field definitions -----------------------------------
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
  // A trial that leaves no trace; on failure errorCode is the engine's
  // number (3380: the datasheet already has such a column).
  [[nodiscard]] bool DBValidateFieldName(std::string_view datasheet, const ole::Variant& fieldName,
                                         ole::ErrorNumber& errorCode);
  // The name of the project-information datasheet, or "". Raises.
  std::string DBGetProjInfoName();

  // --- project documents and settings ------------------------------------
  [[nodiscard]] bool DBAddDocument(std::string_view bareName, std::string_view fullName,
                                   std::int32_t docType);
  [[nodiscard]] bool DBRemoveDocument(std::string_view fullName);
  // Deletes a document's component rows (DeleteRecord) in one change: a
  // deletion that fails leaves every row of the document as it was.
  [[nodiscard]] bool DBRemoveDocRecords(std::string_view fullName);
  // Records a document's save (under its name or a new one) in one
  // transaction: its KSProjectFiles row, and for a drawing its rows' document
  // and its saved rows, for a datasheet document its table and definitions.
  [[nodiscard]] bool DBSaveAsDoc(std::string_view oldName, std::string_view newName);
  // One record per registered document; left as given when there is none.
  [[nodiscard]] bool DBGetDocList(std::vector<cDocumentPtr>& documents);
  [[nodiscard]] bool DBPurgeProject();
  [[nodiscard]] bool DBUpdateDocName(std::string_view oldName, std::string_view newName);
  [[nodiscard]] bool DBUpdatePageName(std::string_view documentName, std::string_view oldPage,
                                      std::string_view newPage);
  // Stores the settings and recalculates the tags when tagging was switched
  // on or counters began to be reused. Raises when the settings cannot be
  // stored; once they are, false tells that not every tag could be
  // recalculated (the failure logged), the settings staying stored.
  [[nodiscard]] bool DBWriteProjectSettings(bool intelligentTagsOn, bool reuseTags, bool changeDisplayUnits);

  // --- inside the library --------------------------------------------------
  // Writes a component's _ComponentStatus. Raises.
  void SetComponentStatus(std::string_view datasheet, std::string_view guid, std::int32_t status);
  // The completeness status of a component (1 when every required field
  // holds a value, else 0); false, status 1, when the row is not found. Raises.
  [[nodiscard]] bool CheckRequiredFields(std::string_view datasheet, std::string_view guid,
                                         std::int32_t& status);
  // Unit conversion (UnitConverter), for the field value reads and writes and
  // the change of a field's display unit.
  UnitFactors UnitFactorsOf(std::string_view unitType, std::string_view unitName);
  double ConvertUnits(double value, std::string_view unitType, std::string_view fromUnit,
                      std::string_view toUnit);
  std::string ToDisplayUnit(std::string_view value, const cFieldInfo& field);

  // Renumbers every datasheet that has a tag format; false when a component
  // of one of them could not be renumbered (after its warning), the others
  // renumbered all the same.
  [[nodiscard]] bool RecalcAllTags();
  // Renumbers and recalculates every component of a datasheet; false when a
  // component's tag inputs could not be read (it keeps its tag) or no counter
  // could be taken (the renumbering ends there), after the warning.
  [[nodiscard]] bool RecalcDatasheetTags(std::string_view datasheet);
  // Loads a component's tag inputs (field values, counter) into the
  // datasheet's run-time expression, which `tag` becomes. False after a warning.
  [[nodiscard]] bool ReadTagInputs(std::string_view datasheet, std::string_view guid,
                                   CTagExpressionPtr& tag);
  // Inputs, a new counter and the tag texts of a component; nothing stored.
  [[nodiscard]] bool CalcTagNumber(std::string_view datasheet, std::string_view guid, CTagExpressionPtr& tag);
  // Recalculates the tag from the stored inputs and writes both tag columns.
  void StoreTagNumber(CTagExpressionPtr& tag, std::string_view datasheet, std::string_view guid);
  // With tags reused: the batch that lowers by one the counter of every later
  // component of the component's combination (found: it has rows), and the
  // combination's next counter lowered. Run while the component still has its
  // old values. False on any error.
  [[nodiscard]] bool CloseCounterGap(std::string_view datasheet, std::string_view guid,
                                     ole::SafeArray& batch, bool& found);

  // The substitution tables, for the tag expressions of the project's
  // datasheets; nothing once the object is gone.
  std::weak_ptr<ISubstitutions> Substitutions() override;
  bool Substitute(std::string_view table, std::string_view value, std::string& substitution) override {
    return GetSubstitution(table, value, substitution);
  }

  // The parts and their state, for the library's classes and its tests.
  DatabaseConnection& Connection();
  const dao::DatabasePtr& Database() const;
  const dao::WorkspacePtr& Workspace() const;
  cTagNumbers* TagNumbers() const;
  const std::shared_ptr<cKeyedCollection<cDatasheetInfo>>& DatasheetInfos() const;
  const ole::CollectionPtr& DeletedRecords() const;

  std::string TypeName() const override { return "CLedgery"; }
  static void BuildDispatchTable(ole::DispatchTable<CLedgery>& t);

 private:
  // Dispatch entries of the members, by subject.
  static void AddUnitMembers(ole::DispatchTable<CLedgery>& t);
  static void AddTabOrderMembers(ole::DispatchTable<CLedgery>& t);
  static void AddComponentMembers(ole::DispatchTable<CLedgery>& t);
  static void AddSubstitutionMembers(ole::DispatchTable<CLedgery>& t);

  ProjectFactory makeProject_;
  bool cascadeMode_ = false;
  std::shared_ptr<LedgeryContext> context_;
  // The parts, the groups of members they carry out (each a class of its
  // own) and the views of the object they are given (CLedgeryParts.h).
  std::unique_ptr<CLedgeryParts> parts_;
};

using CLedgeryPtr = std::shared_ptr<CLedgery>;

}  // namespace ledgery

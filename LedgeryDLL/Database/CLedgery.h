// CLedgery: the one gateway to the project database, a file beside the
// project drawing holding the datasheet definitions, one table of component
// rows per datasheet, units, substitutions, tag counters, the project's
// documents and settings. No other class touches the database engine.
//
// One object per system: the system object makes it by its ProgID, calls
// Initialize (which makes the project object) and takes the project from
// it. Other libraries call its public members; the project manager alone
// calls the DB... procedures ("friend" members), which answer true or false
// and raise nothing.
//
// While the database is open every datasheet table has a snapshot table,
// "_Saved" + its name, holding each document's rows as of that document's
// last save: closing a drawing unsaved puts its rows back from there, and a
// snapshot found when the database opens means the last session ended
// without closing it, so the datasheets are restored from their snapshots.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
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
#include "LedgeryDLL/Project/IProjectModel.h"
#include "LedgeryDLL/Database/UnitConversion.h"
#include "LedgeryDLL/Data/cDatasheetInfo.h"
#include "LedgeryDLL/Data/CTagExpression.h"
#include "LedgeryDLL/Project/cDocument.h"
#include "LedgeryDLL/Data/cFields.h"
#include "LedgeryDLL/Data/cKeyedCollection.h"
#include "LedgeryDLL/Database/cTagNumbers.h"

namespace ledgery {

class CLedgery : public ole::Dispatchable<CLedgery>, public corva::ICoreDatabase {
 public:
  static constexpr std::string_view kProgId = "TavloKS6Database.CLedgery";

  // Makes the project object when Initialize runs.
  using ProjectFactory = std::function<IProjectModelPtr()>;

  explicit CLedgery(ProjectFactory makeProject = {});
  // Logs "cLedgery.Terminate" and drops the library-wide references.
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
  // Raw columns of every row of a datasheet ("*" as document), of one
  // document ("*" as page) or of one page, by tag then GUID; a name the table
  // lacks gives empty text. False when no row matches or no name is given.
  // Raises 2536.
  [[nodiscard]] bool GetDBValuesList(std::string_view datasheet, std::string_view docName,
                                     std::string_view pageName, const std::vector<std::string>& fieldNames,
                                     ole::SafeArray& values);
  // Writes a batch (rows 1..n; columns 1 GUID, 2 column name, 3 value) of
  // one datasheet's components, with its effect on their tags, the notices
  // and the values passed on to associated components. One transaction:
  // nothing of a batch that fails stays written. Raises 2537.
  [[nodiscard]] bool SetFieldValues(std::string_view datasheet, const ole::SafeArray& batch);

  // Tags. The stored tag format of a datasheet (empty when it has none);
  // false when more than one definition row names it. Raises 2557.
  [[nodiscard]] bool GetTagFormat(std::string_view datasheet, std::string& tagFormat);
  // Stores the format and renumbers the datasheet. Raises 2558.
  [[nodiscard]] bool SetTagFormat(std::string_view datasheet, std::string_view tagFormat);
  // A component's _TagOverride; false, unchanged, unless exactly one row
  // matched. Raises 2557.
  [[nodiscard]] bool GetTagOverride(std::string_view datasheet, std::string_view guid, bool& tagOverride);
  // Writes _TagOverride; the tag is not recalculated. Raises 2558.
  [[nodiscard]] bool SetTagOverride(std::string_view datasheet, std::string_view guid, bool tagOverride);
  // The counter a component loaded into the expression would get now,
  // without taking it; false on any error.
  [[nodiscard]] bool CalcTagCounterTemp(CTagExpression& tag);

  // --- component records ---------------------------------------------------
  // Adds a component's row with the datasheet's defaults, or puts a deleted
  // component's row back as it was; calculates and registers its tag
  // (unless the row is the target of a copy, whose data and tag come from
  // CopyRecords) and announces it. Raises 2532.
  [[nodiscard]] bool AddRecord(std::string_view datasheet, std::string_view guid,
                               std::string_view docName, std::string_view pageName,
                               bool copiedRecord);
  // Deletes a component's row, keeping its values for undo, closes the gap
  // in its counters (tags reused) and announces it. Raises 2533.
  [[nodiscard]] bool DeleteRecord(std::string_view datasheet, std::string_view guid);
  // Moves a component's row to another document and page; true also when
  // no row has that GUID. Raises 2538.
  [[nodiscard]] bool MoveRecord(std::string_view datasheet, std::string_view guid,
                                std::string_view newDocName, std::string_view newPageName);
  // Gives copied components the data of their sources. The list is a
  // two-dimensional text array, rows from 1, columns 1 datasheet, 2 source
  // GUID, 3 target GUID. Raises 2534 when the list or a source cannot be
  // read; false (logged) when a datasheet's write fails.
  [[nodiscard]] bool CopyRecords(const ole::Variant& shapeInfo);
  // Sets a column of every row of a datasheet to another column's value
  // (a renamed field). Raises 2518.
  [[nodiscard]] bool CopyFieldValues(std::string_view datasheet, std::string_view sourceField,
                                     std::string_view targetField);

  // --- tab order ----------------------------------------------------------
  // A failure raises 2551 (reads), 2552 (SetTabOrder) or 2557
  // (GetNextTabNumber), with the datasheet's name. Filled collections are
  // new ones.
  // The tab stops in tab order: labels and field names keyed by field name,
  // shape ids as decimal text keyed by themselves.
  [[nodiscard]] bool GetTabOrder(std::string_view datasheet, ole::CollectionPtr& labels,
                                 ole::CollectionPtr& fieldNames, ole::CollectionPtr& shapeIds);
  // The shape ids of the tab stops in tab order, a 16-bit array from 0;
  // false, the array left as it came, when there is no tab stop.
  [[nodiscard]] bool KXLGetTabOrder(std::string_view datasheet, ole::Variant& shapeIdList);
  // The fields outside the tab order, as the table gives them; labels keyed
  // by themselves.
  [[nodiscard]] bool GetNonTabOrder(std::string_view datasheet, ole::CollectionPtr& labels,
                                    ole::CollectionPtr& fieldNames, ole::CollectionPtr& shapeIds);
  // Makes exactly these fields the tab stops, numbered 1, 2 ... in
  // collection order; the others leave the tab order.
  [[nodiscard]] bool SetTabOrder(std::string_view datasheet, const ole::Collection& fieldNames);
  // The highest tab number of the datasheet plus 1 (1 when none is above 0).
  [[nodiscard]] bool GetNextTabNumber(std::string_view datasheet, std::int16_t& next);

  // --- substitution tables ------------------------------------------------
  // A failure raises 2553-2556, with the table's name where one is given.
  // A table's rows sorted by value: values and substitutions keyed by value.
  [[nodiscard]] bool GetSubstTable(std::string_view table, ole::CollectionPtr& values,
                                   ole::CollectionPtr& substitutions);
  // The names of all tables, each keyed by itself.
  [[nodiscard]] bool GetSubstTables(ole::CollectionPtr& tables);
  // Deletes every row of each named table, one table after the other.
  [[nodiscard]] bool DeleteSubstTables(const ole::Collection& tableNames);
  // Replaces a table's rows by the pairs (values k, substitutions k), all
  // or nothing; no values remove the table.
  [[nodiscard]] bool SetSubstTable(std::string_view table, const ole::Collection& values,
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
  // True on success; a failure raises (2539-2545) with the unit type's name.
  // The names of a type's units, in table order, each keyed by itself.
  [[nodiscard]] bool GetUnitNames(std::string_view unitType, ole::CollectionPtr& unitNames);
  // A new type with its base unit (multiplier 1, offset 0).
  [[nodiscard]] bool AddUnitType(std::string_view unitType, std::string_view defaultUnit);
  [[nodiscard]] bool DeleteUnitType(std::string_view unitType);
  // Replaces the type's units by a collection of cUnit, all or nothing.
  [[nodiscard]] bool SetUnitType(std::string_view unitType, const ole::Collection& units);
  // A datasheet with a field of the type (or of the type and that unit,
  // stored or displayed), or "" when none has one.
  std::string QueryDeleteUnitType(std::string_view unitType);
  std::string QueryDeleteUnit(std::string_view unitType, std::string_view unitName);
  // The name of the type's base unit; raises when it has none.
  [[nodiscard]] bool GetDefaultUnit(std::string_view unitType, std::string& unitName);
  // The type's units as cUnit records keyed by name, the base unit first.
  [[nodiscard]] bool GetUnitType(std::string_view unitType, ole::CollectionPtr& units);
  // The distinct unit types, each keyed by itself.
  [[nodiscard]] bool GetUnitTypes(ole::CollectionPtr& unitTypes);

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
  [[nodiscard]] bool KXLGetComponentList(std::string_view datasheet, ole::SafeArray& compInfo);
  // The user picked another unit in a field shape's unit list on the
  // datasheet form in a window: the field's display unit becomes that unit
  // and a numeric value is converted to it and formatted to the field's
  // precision (any other text is left). Raises 2549.
  [[nodiscard]] bool KXLChangeUnit(std::string& value, std::string_view shapeData, std::string_view windowHandle);
  // Fills the component's inheriting fields from its parents in the
  // association list (rows from 1: GUID, datasheet; "None" for a shape
  // without a record), the first parent holding a source value giving it.
  // Each parent's values are one write. Raises 2550.
  [[nodiscard]] bool InheritValues(std::string_view guid, std::string_view datasheet,
                                   const ole::SafeArray& associations);

  // --- the project manager's procedures: open, revert, commit, close ------
  // Opens ProjectPath + ProjectName + ".mdb", restores datasheets from
  // snapshots left by a session that did not close, makes fresh snapshots,
  // the definitions and the tag registry. A failure shows its message.
  [[nodiscard]] bool DBOpenProject();
  // Distinct datasheet names of the definitions, ascending.
  [[nodiscard]] bool DBGetDatasheetList(std::vector<std::string>& names);
  // Puts a document's rows back as of its last save (the document closed unsaved).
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
  [[nodiscard]] bool DBRemoveDocRecords(std::string_view fullName);
  [[nodiscard]] bool DBSaveAsDoc(std::string_view oldName, std::string_view newName);
  // One record per registered document; left as given when there is none.
  [[nodiscard]] bool DBGetDocList(std::vector<cDocumentPtr>& documents);
  [[nodiscard]] bool DBPurgeProject();
  [[nodiscard]] bool DBUpdateDocName(std::string_view oldName, std::string_view newName);
  [[nodiscard]] bool DBUpdatePageName(std::string_view documentName, std::string_view oldPage,
                                      std::string_view newPage);
  // Stores the settings and recalculates the tags when tagging was switched
  // on or counters began to be reused. Raises on failure.
  bool DBWriteProjectSettings(bool intelligentTagsOn, bool reuseTags, bool changeDisplayUnits);

  // --- inside the library --------------------------------------------------
  // Writes a component's _ComponentStatus. Raises.
  void SetComponentStatus(std::string_view datasheet, std::string_view guid, std::int32_t status);
  // The completeness status of a component (1 when every required field
  // holds a value, else 0); false, status 1, when the row is not found. Raises.
  [[nodiscard]] bool CheckRequiredFields(std::string_view datasheet, std::string_view guid,
                                         std::int32_t& status);
  // Unit conversion, for the field value reads and writes and the change
  // of a field's display unit. Multiplier and Offset of a unit of a type,
  // from its first DSUnits row; raises 3021 when the type has no such unit.
  UnitFactors UnitFactorsOf(std::string_view unitType, std::string_view unitName);
  // A value in one unit of a type as a value in another (by way of the base
  // unit). Raises for a unit without a row and for a zero multiplier of
  // fromUnit (11). Text in and out of it: ole::ParseNumber, ole::FormatNumber
  // and FormatToPrecision (UnitConversion.h), all in the user's locale.
  double ConvertUnits(double value, std::string_view unitType, std::string_view fromUnit,
                      std::string_view toUnit);
  // A stored value as the field shows it: a number (in the user's locale)
  // converted from the stored to the display unit when they differ (letter
  // case counts) and formatted with the field's precision; any other text,
  // empty text too, unchanged. Raises as ConvertUnits does.
  std::string ToDisplayUnit(std::string_view value, const cFieldInfo& field);

  // Renumbers every datasheet that has a tag format.
  [[nodiscard]] bool RecalcAllTags();
  // Renumbers and recalculates every component of a datasheet.
  [[nodiscard]] bool RecalcDatasheetTags(std::string_view datasheet);
  // Takes the next counter of the expression's combination into its
  // CounterValue; the combination's next counter reaches KSCombinations with
  // the write that uses it. False on any error.
  [[nodiscard]] bool CalcTagCounter(CTagExpression& tag);
  // Loads a component's tag inputs (field values, counter) into the
  // datasheet's run-time expression, which `tag` becomes. False after a warning.
  [[nodiscard]] bool ReadTagInputs(std::string_view datasheet, std::string_view guid, CTagExpressionPtr& tag);
  // Inputs, a new counter and the tag texts of a component; nothing stored.
  [[nodiscard]] bool CalcTagNumber(std::string_view datasheet, std::string_view guid, CTagExpressionPtr& tag);
  // Recalculates the tag from the stored inputs and writes both tag columns.
  void StoreTagNumber(CTagExpressionPtr& tag, std::string_view datasheet, std::string_view guid);
  // Registers a tag and announces the component's status.
  void RegisterTagNumber(std::string_view datasheet, std::string_view guid, std::string_view tag);
  // Removes a component's registration, when it has one.
  void UnregisterTagNumber(std::string_view datasheet, std::string_view guid);
  // With tags reused: the batch that lowers by one the counter of every later
  // component of the component's combination (found: it has rows), and the
  // combination's next counter lowered. Run while the component still has its
  // old values. False on any error.
  [[nodiscard]] bool CloseCounterGap(std::string_view datasheet, std::string_view guid,
                                     ole::SafeArray& batch, bool& found);

  // A field value batch grouped by component: components in the order of
  // their first entry, each with its columns and values in entry order.
  struct ComponentValues {
    std::string guid;
    std::vector<std::string> columns;
    std::vector<std::string> values;
    // Per entry: the value is in the field's stored unit already (a value
    // passed on from another field); none when the list is empty.
    std::vector<bool> stored;
  };
  using GroupedValues = std::vector<ComponentValues>;
  // The write engine: updates each component's row, works out and applies
  // the effect on its tag, announces it and passes inherited values on. In
  // copy mode the values are taken as they are and every tag is new. False
  // on any failure, nothing logged.
  [[nodiscard]] bool WriteFieldValues(std::string_view datasheet, GroupedValues& components,
                                      bool copyMode);
  // Drops the entries equal to the stored values and converts the numeric
  // values of fields shown in another unit to their stored unit; components
  // left without entries go. False on any failure.
  [[nodiscard]] bool RemoveUnchangedValues(std::string_view datasheet, GroupedValues& components);
  // An entered number in a field's display unit taken to its stored unit,
  // as full decimal text; any other text unchanged (ToDisplayUnit is the
  // other way).
  std::string DisplayToStored(std::string_view value, const cFieldInfo& field);
  // 1 typed tag, 2 recalculate, 3 new counter, 4 none.
  std::int32_t GetTagChangeKind(const std::vector<std::string>& columns,
                                const std::vector<std::string>& values, const CTagExpression& tag,
                                bool calculated) const;
  // The association request for a component: one row (GUID, filter).
  static ole::Variant MakeAssocRequest(std::string_view guid, std::string_view filter);

  // Keeps a component notice posted while a change of component data is
  // open, to post it when the change commits; false when none is open.
  bool HoldNotice(std::int32_t command, const corva::ICommandDataPtr& data);

  // Statements that change component data run inside a DataTransaction
  // (DataTransaction.h): the outermost one commits them together with the
  // counters they took, nested ones join it.
  friend class DataTransaction;
  friend class DataSavepoint;
  // Loads the counters and registers the existing tags (at open).
  void InitializeTags();
  // Writes the counters back (at close).
  void WriteTagCounters();

  // State, for the library's classes.
  const dao::DatabasePtr& Database() const { return database_; }
  const dao::WorkspacePtr& Workspace() const { return workspace_; }
  cTagNumbers* TagNumbers() const { return tagNumbers_.get(); }
  const std::shared_ptr<cKeyedCollection<cDatasheetInfo>>& DatasheetInfos() const {
    return datasheetInfos_;
  }
  const cDatasheetInfoPtr& CurrentDatasheet() const { return currentDatasheet_; }
  const ole::CollectionPtr& DeletedRecords() const { return deletedRecords_; }
  // The row count of a query, 16-bit: more than 32,767 rows overflow.
  static std::int16_t GetRecordCount(dao::Recordset& rows);
  // Adds the texts of the first column of `count` rows to `names`, each
  // keyed by itself (a text twice, letter case ignored, raises 457).
  static ole::CollectionPtr NamesOf(dao::Recordset& rows, std::int16_t count,
                                    ole::CollectionPtr names);

  std::string TypeName() const override { return "CLedgery"; }
  static void BuildDispatchTable(ole::DispatchTable<CLedgery>& t);

 private:
  dao::Database& Db() const;
  dao::Workspace& Ws() const;
  void Execute(const dao::Sql& statement);
  dao::RecordsetPtr Query(const dao::Sql& statement);
  bool HasTable(std::string_view name);
  bool HasColumn(std::string_view table, std::string_view column);
  // Dispatch entries of the members kept in files of their own.
  static void AddUnitMembers(ole::DispatchTable<CLedgery>& t);
  static void AddTabOrderMembers(ole::DispatchTable<CLedgery>& t);
  static void AddComponentMembers(ole::DispatchTable<CLedgery>& t);
  static void AddSubstitutionMembers(ole::DispatchTable<CLedgery>& t);
  // Logs and raises 0x80040000 + row: the row's text, the separator and the detail.
  [[noreturn]] void RaiseMemberError(std::int32_t row, std::string_view member, std::string_view detail,
                                     std::string_view separator = " ") const;

  // Takes a new counter for a component and (when `store`) writes it to its
  // row; false after the warning when none can be taken.
  bool TakeCounter(std::string_view datasheet, std::string_view guid, CTagExpression& tag,
                   bool store = true);
  void StoreCounter(std::string_view datasheet, std::string_view guid, std::int32_t counter);

  // Field values.
  GroupedValues GroupBatch(const ole::SafeArray& batch) const;
  // SetFieldValues for a grouped batch; raises 2537 for the datasheet.
  void WriteBatch(std::string_view datasheet, GroupedValues& components);
  void UpdateRow(std::string_view datasheet, const ComponentValues& component);
  // Passes a component's written values on to the associated components
  // whose fields inherit them; false when a write of theirs failed.
  bool PassOnValues(std::string_view datasheet, const ComponentValues& component);
  // The fields of a datasheet that inherit, as (source field, inheriting
  // field), the first field of each source only.
  std::vector<std::pair<std::string, std::string>> InheritingFields(std::string_view datasheet);

  // Opening.
  void ShowOpenFailure(const ole::AutomationError& e, const std::string& path) const;
  bool ReadProjectSettings();
  void CloseAfterFailedOpen() noexcept;
  bool RecoverDatasheet(const std::string& datasheet);

  // Snapshots.
  static std::string SnapshotName(std::string_view datasheet);
  void MakeSnapshot(std::string_view datasheet);
  // Columns both tables have, in the order of the first.
  std::vector<std::string> SharedColumns(std::string_view table, std::string_view other);
  // Copies the rows of `from` whose _DocumentName is `document` into `to`.
  void CopyDocumentRows(std::string_view from, std::string_view to, std::string_view document);
  // Replaces a document's rows in `to` by its rows in `from`.
  void ReplaceDocumentRows(std::string_view from, std::string_view to, std::string_view document);
  // Renames a table, also when only the letter case changes.
  void RenameTable(std::string_view from, std::string_view to);

  // Component records.
  void InsertRecord(cDatasheetInfo& info, std::string_view guid, std::string_view docName,
                    std::string_view pageName, bool copiedRecord, const std::string& tag);
  void RestoreRecord(std::string_view datasheet, const ole::Collection& kept);
  // Every column of a component's row by name; raises when it has no row.
  ole::CollectionPtr ReadRecord(std::string_view datasheet, std::string_view guid);
  void KeepDeletedRecord(std::string_view guid, ole::CollectionPtr row);

  // Definitions.
  void InsertFieldInfo(std::string_view datasheet, std::string_view fieldName,
                       const cFieldInfo& fieldInfo);
  void AddTextColumn(std::string_view table, std::string_view column);
  // The definition of a datasheet; raises when the database is not open or
  // the datasheet has none.
  cDatasheetInfoPtr DatasheetInfo(std::string_view datasheet) const;
  cDatasheetInfoPtr NewDatasheetInfo(std::string_view datasheet, bool projInfo);
  void KeepDatasheetInfo(const cDatasheetInfoPtr& info);
  // Rows of DSInfo of a category: their count and the DatasheetName of the first.
  std::int16_t CategoryRows(std::string_view category, ole::Variant& firstDatasheet);
  void InsertPlaceholder(std::string_view category);
  void RenameDatasheetDocument(const std::string& oldBase, const std::string& newBase, bool projInfo);
  void PostRefreshNotices();

  // The row snapshot (CLedgeryRowSnapshot.cpp): one component's row read
  // whole, standing for the stored row while nothing has been written since.
  // Reads it in one statement; false (no snapshot) when the component has
  // not exactly one row or the read fails.
  bool SnapshotRow(std::string_view datasheet, std::string_view guid);
  bool SnapshotCurrent(std::string_view datasheet, std::string_view guid) const;
  // A column's value in the current snapshot of the component; null without
  // one, for a column the row lacks, and (when `exact`) for a column whose
  // stored form is not known exactly.
  const ole::Variant* SnapshotValue(std::string_view datasheet, std::string_view guid,
                                    std::string_view column, bool exact = true) const;
  // Right after one statement that wrote only these texts to these columns of
  // the snapshot's row: the snapshot goes on with them, exactly in a column
  // that keeps text as written, else only as far as being empty or not. Any
  // other case ends it.
  void SnapshotWritten(std::string_view datasheet, std::string_view guid,
                       const std::vector<std::pair<std::string, std::string>>& written);
  void DropSnapshot() noexcept;
  // ReadTagInputs answered from the snapshot, with `counter` in place of
  // the stored one when given; false, with nothing changed, when the
  // snapshot cannot answer it.
  bool TagInputsFromSnapshot(std::string_view datasheet, std::string_view guid,
                             CTagExpressionPtr& tag, const std::int32_t* counter = nullptr);
  // Drops the snapshot when the operation that took it ends.
  class SnapshotScope {
   public:
    explicit SnapshotScope(CLedgery& ledgery) : ledgery_(ledgery) {}
    ~SnapshotScope();
    SnapshotScope(const SnapshotScope&) = delete;
    SnapshotScope& operator=(const SnapshotScope&) = delete;

   private:
    CLedgery& ledgery_;
  };

  // The change of component data in progress (DataTransaction.h).
  void StoreChangedCounters();
  void RestoreRegistrations(const std::vector<std::pair<std::string, std::string>>& components) noexcept;

  // Moves.
  static std::vector<std::string> CommonFields(cDatasheetInfo& from, cDatasheetInfo& to);
  // Inheritance: a column's stored text of a component (empty without a
  // row), and a stored value of one field as another field takes it over.
  std::string StoredValue(std::string_view datasheet, std::string_view guid, std::string_view column);
  std::string InheritedValue(const std::string& storedValue, const cFieldInfo& from, const cFieldInfo& to,
                             bool& stored);

  ProjectFactory makeProject_;
  dao::DatabasePtr database_;   // the open project database; none before open and after close
  dao::WorkspacePtr workspace_; // the engine's default workspace: opens and carries transactions
  bool cascadeMode_ = false;
  std::shared_ptr<cTagNumbers> tagNumbers_;
  cDatasheetInfoPtr currentDatasheet_;  // the definition the running operation works on
  std::shared_ptr<cKeyedCollection<cDatasheetInfo>> datasheetInfos_;  // by datasheet name
  ole::CollectionPtr deletedRecords_;  // column values of deleted rows, by GUID, for undo
  int dataDepth_ = 0;        // DataTransactions open, the outermost first
  bool dataFailed_ = false;  // a nested one ended without its commit
  // The notices of the open change, in the order posted.
  std::vector<std::pair<std::int32_t, corva::ICommandDataPtr>> heldNotices_;
  // Statements run through Execute and rollbacks, counted: a snapshot taken
  // at one count stands for its row while the count stays.
  std::uint64_t writes_ = 0;
  struct SnapshotColumn {
    std::string name;
    ole::Variant value;
    bool exact = true;       // false: known only as empty or not
    bool keepsText = false;  // a text written to the column reads back as written
  };
  struct RowSnapshot {
    std::string datasheet;
    std::string guid;
    std::uint64_t writes = 0;
    bool valid = false;
    std::vector<SnapshotColumn> columns;  // in the table's order
  };
  RowSnapshot snapshot_;
};

using CLedgeryPtr = std::shared_ptr<CLedgery>;

}  // namespace ledgery

// Datasheet and field definitions: the DSInfo row of each datasheet (its
// category and tag format) and the DSFieldInfo row of each field, read into
// the project's model and changed when a user edits a datasheet. Schema
// changes run in one transaction and leave nothing behind when they fail;
// the snapshot table follows every change of its datasheet's columns.
#include "LedgeryDLL/Database/DatasheetDefinitions.h"

#include "CorvaDLL/CLocNames.h"
#include "Dao/EngineError.h"
#include "LedgeryDLL/Common/LedgeryContext.h"
#include "LedgeryDLL/Common/mGlobals.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Data/LedgeryTypes.h"
#include "LedgeryDLL/Data/mText.h"
#include "LedgeryDLL/Database/DocumentSnapshots.h"
#include "LedgeryDLL/Database/Transaction.h"

namespace ledgery {
namespace {

// Every column of DSFieldInfo but DatasheetName, in the table's order.
constexpr char kFieldInfoColumns[] =
    "FieldName, ControlType, ControlList, Quickdata, UnitType, StoredUnit, DisplayUnit, Precision, "
    "InheritedFrom, BasedOn, TabStop, RequiredField, TagMember, DefaultValue, Label, TabNumber, "
    "ShapeID";

}  // namespace

// Builds a definition and fills it, but does not keep it: callers hand the result to
// KeepDatasheetInfo once the datasheet is stored. DBAddDatasheet builds it inside its transaction
// and keeps it after the commit, so a rollback leaves no definition in the model.
cDatasheetInfoPtr DatasheetDefinitions::NewDatasheetInfo(std::string_view datasheet, bool projInfo) {
  auto info = std::make_shared<cDatasheetInfo>(context_.Ref());
  info->SetIsProjInfo(projInfo);
  info->SetDatasheetName(datasheet);
  // The two updates take no arguments, so the project-information flag and the name have to be set
  // on the object before them.
  info->UpdateDatasheet();
  info->UpdateCategory();
  return info;
}

// Keeps a definition under its name, in place of a stale one of that name.
void DatasheetDefinitions::KeepDatasheetInfo(const cDatasheetInfoPtr& info) {
  // The collection exists only from DBOpenProject until the close or a failed open, so a
  // definition offered outside that span raises instead of being dropped silently.
  if (!datasheetInfos_) ole::Raise(dao::err::kObjectClosed, "cLedgery", "The project database is not open.");
  // The old entry leaves first, so the name stands for one definition at a time. Code that already
  // holds the old object keeps it; later lookups by name find the new one.
  if (datasheetInfos_->Contains(info->DatasheetName())) datasheetInfos_->Remove(info->DatasheetName());
  datasheetInfos_->Add(info, info->DatasheetName());
}

// --- reading the definitions -------------------------------------------------

bool DatasheetDefinitions::DBGetFieldInfo(std::string_view datasheet, cFieldsPtr& fields) {
  // The caller's collection is replaced before the query runs. After a false return it can
  // therefore be empty or hold only the fields read before the failure, and should not be used.
  try {
    fields = std::make_shared<cFields>();
    dao::RecordsetPtr rows = Query(dao::Sql("SELECT DatasheetName, ")
                                       .Add(kFieldInfoColumns)
                                       .Add(" FROM DSFieldInfo WHERE DatasheetName = ")
                                       .Value(datasheet));
    // The reading loop starts at the row the count leaves current, so counting has to end on the
    // first row. A datasheet without field rows gives an empty collection and true.
    const std::int16_t count = GetRecordCount(*rows);
    for (std::int16_t i = 0; i < count; ++i, rows->MoveNext()) {
      dao::Recordset& r = *rows;
      auto info = std::make_shared<cFieldInfo>();
      info->SetFieldName(r.Fields("FieldName").Value().ToString());
      // The control type is stored as a plain number and cast back without a range check;
      // InsertFieldInfo and DBUpdateFieldInfo write it with the opposite cast.
      info->SetControlType(static_cast<dsFieldTypes>(r.Fields("ControlType").Value().ToInt32()));
      // The value is taken once as a Variant so that Null can be told apart from text: a field
      // without a list gets a single space, not an empty text.
      const ole::Variant list = r.Fields("ControlList").Value();
      // Lists of the previous version kept ";" between their choices.
      info->SetControlList(list.IsNull() ? std::string(" ")
                                         : ReplaceChar(list.ToString(), CShapeParser::kList5,
                                                       CShapeParser::kList6));
      info->SetQuickData(r.Fields("Quickdata").Value().ToBool());
      info->SetUnitType(r.Fields("UnitType").Value().ToString());
      info->SetDisplayUnit(r.Fields("DisplayUnit").Value().ToString());
      info->SetStoredUnit(r.Fields("StoredUnit").Value().ToString());
      info->SetPrecision(r.Fields("Precision").Value().ToInt16());
      info->SetInheritedFrom(r.Fields("InheritedFrom").Value().ToString());
      info->SetBasedOn(r.Fields("BasedOn").Value().ToString());
      info->SetTabStop(r.Fields("TabStop").Value().ToBool());
      info->SetRequiredField(r.Fields("RequiredField").Value().ToBool());
      info->SetTagMember(r.Fields("TagMember").Value().ToBool());
      info->SetDefaultValue(r.Fields("DefaultValue").Value().ToString());
      info->SetLabel(r.Fields("Label").Value().ToString());
      info->SetTabNumber(r.Fields("TabNumber").Value().ToInt32());
      info->SetShapeID(r.Fields("ShapeID").Value().ToInt32());
      // The field name is the key in the collection, so the model finds a field by the same name
      // that its column and its DSFieldInfo row carry.
      fields->Add(info, info->FieldName());
    }
    return true;
  } catch (const ole::AutomationError&) {
    return false;
  }
}

// Each filter completes the WHERE clause begun here, and the sort order is added last for all of
// them. For example, dbTagMembers with the datasheet Pump selects the rows where DatasheetName is
// Pump and TagMember is true, sorted by FieldName. An unknown filter returns false and leaves the
// caller's collection as it was.
bool DatasheetDefinitions::DBGetFieldList(std::int32_t filter, std::string_view datasheet,
                                          ole::CollectionPtr& fieldNames) {
  try {
    dao::Sql query("SELECT FieldName FROM DSFieldInfo WHERE DatasheetName = ");
    switch (filter) {
      case dbAll: query.Value(datasheet); break;
      case dbQuickData: query.Value(datasheet).Add(" AND Quickdata = ").Value(true); break;
      case dbTagMembers: query.Value(datasheet).Add(" AND TagMember = ").Value(true); break;
      case dbTabStop: query.Value(datasheet).Add(" AND TabStop = ").Value(true); break;
      case dbComplete:
        // This case starts the statement anew, because it ranges over the whole project and
        // ignores the datasheet argument. DISTINCT gives a name once however many datasheets use
        // it, and the fields of the project information are left out.
        query = dao::Sql("SELECT DISTINCT FieldName FROM DSFieldInfo WHERE DatasheetName <> ")
                    .Value(DBGetProjInfoName());
        break;
      default: return false;
    }
    query.Add(" ORDER BY FieldName");
    dao::RecordsetPtr rows = Query(query);
    fieldNames = NamesOf(*rows, GetRecordCount(*rows), std::make_shared<ole::Collection>());
    return true;
  } catch (const ole::AutomationError&) {
    return false;
  }
}

// DSInfo has a row per datasheet, so DISTINCT folds a category of five datasheets into one name.
// Placeholder rows count too, which is how a category without datasheets still shows in the list.
bool DatasheetDefinitions::DBGetCategoryList(ole::CollectionPtr& categories) {
  try {
    dao::RecordsetPtr rows = Query(dao::Sql("SELECT DISTINCT Category FROM DSInfo ORDER BY Category"));
    categories = std::make_shared<ole::Collection>();
    NamesOf(*rows, GetRecordCount(*rows), categories);
    return true;
  } catch (const ole::AutomationError&) {
    return false;
  }
}

// Rows without a datasheet name are the placeholders of InsertPlaceholder. Leaving them out means
// that an empty category answers true with an empty collection.
bool DatasheetDefinitions::DBGetDSByCat(std::string_view category, ole::CollectionPtr& datasheets) {
  try {
    dao::RecordsetPtr rows = Query(
        dao::Sql("SELECT DISTINCT DatasheetName FROM DSInfo WHERE DatasheetName IS NOT NULL AND "
                 "Category = ")
            .Value(category));
    datasheets = std::make_shared<ole::Collection>();
    NamesOf(*rows, GetRecordCount(*rows), datasheets);
    return true;
  } catch (const ole::AutomationError&) {
    return false;
  }
}

// Unlike the other readers here, this one lets a failed query raise to its caller; DBGetFieldList
// and DBOpenProject catch it. An empty result means that the project has no project information
// document.
std::string DatasheetDefinitions::DBGetProjInfoName() {
  dao::RecordsetPtr rows = Query(
      dao::Sql("SELECT BareName FROM KSProjectFiles WHERE DocType = ")
          .Value(corva::pidDocTypeProjectInformation));
  if (GetRecordCount(*rows) == 0) return {};
  return rows->Fields(0).Value().ToText();
}

// --- datasheets ---------------------------------------------------------------

void DatasheetDefinitions::InsertFieldInfo(std::string_view datasheet, std::string_view fieldName,
                                           const cFieldInfo& f) {
  // The values are matched to the columns by position: the datasheet name first, then 17 values in
  // the order of kFieldInfoColumns. A column added to that list needs its value at the same place
  // here, and its line in DBGetFieldInfo and DBUpdateFieldInfo. The name stored is the fieldName
  // argument; the name inside f is not read.
  Execute(dao::Sql("INSERT INTO DSFieldInfo (DatasheetName, ")
              .Add(kFieldInfoColumns)
              .Add(") VALUES (")
              .Values(std::vector<ole::Variant>{
                  datasheet, fieldName, static_cast<std::int32_t>(f.ControlType()), f.ControlList(),
                  f.QuickData(), f.UnitType(), f.StoredUnit(), f.DisplayUnit(), f.Precision(),
                  f.InheritedFrom(), f.BasedOn(), f.TabStop(), f.RequiredField(), f.TagMember(),
                  f.DefaultValue(), f.Label(), f.TabNumber(), f.ShapeID()})
              .Add(")"));
}

bool DatasheetDefinitions::DBAddDatasheet(std::string_view datasheet, std::string_view category) {
  try {
    const std::string tagField = context_.LocNames().TagFieldName();
    Transaction transaction(connection_);
    Execute(dao::Sql("CREATE TABLE ")
                .Name(datasheet)
                .Add(" (_RecordID TEXT(50) CONSTRAINT RecIndex PRIMARY KEY, _DocumentName TEXT(255), "
                     "_PageName TEXT(255), _ComponentStatus LONG, _TagOverride BIT, _Counter LONG, "
                     "_MultiLineTag TEXT(255), ")
                .Name(tagField)
                .Add(" TEXT(255))"));
    // The engine's CREATE TABLE text does not say that a column takes empty text, so the two tag
    // columns are opened for it through the table definition. This has to follow the CREATE, when
    // the fields exist.
    dao::TableDefPtr table = Db().TableDefs(datasheet);
    table->Fields("_MultiLineTag").SetAllowZeroLength(true);
    table->Fields(tagField).SetAllowZeroLength(true);
    Execute(dao::Sql("INSERT INTO DSInfo (DatasheetName, Category) VALUES (")
                .Value(datasheet)
                .Add(", ")
                .Value(category)
                .Add(")"));
    // The tag column is a field like those a user adds, so it gets its own DSFieldInfo row. It is
    // taken out of the tab order; its other settings stay at the defaults of cFieldInfo.
    auto tagInfo = std::make_shared<cFieldInfo>();
    tagInfo->SetFieldName(tagField);
    tagInfo->SetTabStop(false);
    InsertFieldInfo(datasheet, tagField, *tagInfo);
    // The snapshot is made after the table has all its columns and before the commit, so the
    // datasheet and its snapshot are stored together or not at all.
    documentSnapshots_.Make(datasheet);
    cDatasheetInfoPtr info = NewDatasheetInfo(datasheet, false);
    info->Fields()->Add(tagInfo, tagField);
    transaction.Commit();
    KeepDatasheetInfo(info);
    return true;
  } catch (const ole::AutomationError&) {
    return false;
  }
}

bool DatasheetDefinitions::DBAddField(std::string_view datasheet, std::string_view fieldName,
                                      const cFieldInfo& fieldInfo) {
  try {
    // The definition is looked up before the transaction begins, so a lookup that raises has
    // changed no table.
    cDatasheetInfoPtr info = DatasheetInfo(datasheet);
    Transaction transaction(connection_);
    // The column is text of 255 characters whatever the field's control type; how the field is
    // shown and edited comes from its DSFieldInfo row alone.
    connection_.AddTextColumn(datasheet, fieldName);
    documentSnapshots_.AddColumn(datasheet, fieldName);
    InsertFieldInfo(datasheet, fieldName, fieldInfo);
    transaction.Commit();
    // The model is refreshed only after the commit, so it does not pick up a field that a rollback
    // would take away again.
    info->UpdateDatasheet();
    return true;
  } catch (const ole::AutomationError&) {
    return false;
  }
}

bool DatasheetDefinitions::DBCopyBaseDatasheet(std::string_view newName, std::string_view oldName,
                                               std::string_view category) {
  try {
    Transaction transaction(connection_);
    // The copy takes the old table's columns and none of its rows: no
    // component GUID is the text X.
    Execute(dao::Sql("SELECT * INTO ")
                .Name(newName)
                .Add(" FROM ")
                .Name(oldName)
                .Add(" WHERE _RecordID = ")
                .Value("X"));
    // The category comes from the caller, so a copy may stand in another category than its source.
    // No other DSInfo column is carried over from the old datasheet.
    Execute(dao::Sql("INSERT INTO DSInfo (DatasheetName, Category) VALUES (")
                .Value(newName)
                .Add(", ")
                .Value(category)
                .Add(")"));
    // The new name is selected as a constant in place of the old one, and the other columns are
    // copied as they are. If Pump has 12 field rows, copying it to Pump2 adds 12 rows named Pump2
    // and leaves those of Pump alone.
    Execute(dao::Sql("INSERT INTO DSFieldInfo (DatasheetName, ")
                .Add(kFieldInfoColumns)
                .Add(") SELECT ")
                .Value(newName)
                .Add(", ")
                .Add(kFieldInfoColumns)
                .Add(" FROM DSFieldInfo WHERE DatasheetName = ")
                .Value(oldName));
    documentSnapshots_.Make(newName);
    transaction.Commit();
    KeepDatasheetInfo(NewDatasheetInfo(newName, false));
    return true;
  } catch (const ole::AutomationError&) {
    return false;
  }
}

// Dropping the column discards its values in every row of the datasheet. The snapshot loses the
// column in the same transaction, so a later revert does not meet a column that the datasheet no
// longer has.
bool DatasheetDefinitions::DBDeleteField(std::string_view datasheet, std::string_view fieldName) {
  try {
    cDatasheetInfoPtr info = DatasheetInfo(datasheet);
    Transaction transaction(connection_);
    Execute(dao::Sql("ALTER TABLE ").Name(datasheet).Add(" DROP COLUMN ").Name(fieldName));
    documentSnapshots_.DropColumn(datasheet, fieldName);
    // Both names are needed in the condition, as another datasheet may have a field of the same
    // name.
    Execute(dao::Sql("DELETE FROM DSFieldInfo WHERE DatasheetName = ")
                .Value(datasheet)
                .Add(" AND FieldName = ")
                .Value(fieldName));
    transaction.Commit();
    info->UpdateDatasheet();
    return true;
  } catch (const ole::AutomationError&) {
    return false;
  }
}

// Every setting of the row is written, so f has to be complete: a setting the caller leaves at its
// default overwrites the stored one. The two names only select the row, so a field cannot be
// renamed here. One statement changes the row, so no transaction is opened. An UPDATE that matches
// no row is no error to the engine, so a field missing from a known datasheet also gives true.
bool DatasheetDefinitions::DBUpdateFieldInfo(std::string_view datasheet, std::string_view fieldName,
                                             const cFieldInfo& f) {
  try {
    Execute(dao::Sql("UPDATE DSFieldInfo SET ControlType = ")
                .Value(static_cast<std::int32_t>(f.ControlType()))
                .Add(", ControlList = ").Value(f.ControlList())
                .Add(", Quickdata = ").Value(f.QuickData())
                .Add(", UnitType = ").Value(f.UnitType())
                .Add(", StoredUnit = ").Value(f.StoredUnit())
                .Add(", DisplayUnit = ").Value(f.DisplayUnit())
                .Add(", DefaultValue = ").Value(f.DefaultValue())
                .Add(", Precision = ").Value(f.Precision())
                .Add(", InheritedFrom = ").Value(f.InheritedFrom())
                .Add(", BasedOn = ").Value(f.BasedOn())
                .Add(", TabStop = ").Value(f.TabStop())
                .Add(", RequiredField = ").Value(f.RequiredField())
                .Add(", TagMember = ").Value(f.TagMember())
                .Add(", Label = ").Value(f.Label())
                .Add(", TabNumber = ").Value(f.TabNumber())
                .Add(", ShapeID = ").Value(f.ShapeID())
                .Add(" WHERE DatasheetName = ").Value(datasheet)
                .Add(" AND FieldName = ").Value(fieldName));
    DatasheetInfo(datasheet)->UpdateDatasheet();
    return true;
  } catch (const ole::AutomationError&) {
    return false;
  }
}

// The engine itself judges the name: the column and its definition row are really added and then
// taken back, so its own rules on length, characters and duplicates apply. On false, errorCode
// holds the engine's error number for the caller to explain; on true it is left untouched.
bool DatasheetDefinitions::DBValidateFieldName(std::string_view datasheet, const ole::Variant& fieldName,
                                               ole::ErrorNumber& errorCode) {
  try {
    const std::string name = fieldName.ToString();
    Transaction trial(connection_);
    Execute(dao::Sql("ALTER TABLE ").Name(datasheet).Add(" ADD COLUMN ").Name(name).Add(" TEXT(255)"));
    // A name can pass as a column and still be refused by DSFieldInfo, so the definition row is
    // tried as well.
    Execute(dao::Sql("INSERT INTO DSFieldInfo (DatasheetName, FieldName) VALUES (")
                .Value(datasheet)
                .Add(", ")
                .Value(name)
                .Add(")"));
    // The trial leaves no trace: the transaction rolls back as it ends.
    return true;
  } catch (const ole::AutomationError& e) {
    errorCode = e.Number();
    return false;
  }
}

// --- categories ------------------------------------------------------------------

std::int16_t DatasheetDefinitions::CategoryRows(std::string_view category, ole::Variant& firstDatasheet) {
  // The count and the first datasheet together tell the cases apart: 0 rows is an unknown
  // category, 1 row without a datasheet name is an empty one, and anything else holds datasheets.
  // With 0 rows firstDatasheet is not written, so callers look at the count first.
  dao::RecordsetPtr rows =
      Query(dao::Sql("SELECT DatasheetName FROM DSInfo WHERE Category = ").Value(category));
  const std::int16_t count = GetRecordCount(*rows);
  if (count > 0) firstDatasheet = rows->Fields(0).Value();
  return count;
}

// DatasheetName is left out and so stays Null. That keeps the row out of DBGetDatasheetList and
// DBGetDSByCat, while DBGetCategoryList still finds the category.
void DatasheetDefinitions::InsertPlaceholder(std::string_view category) {
  Execute(dao::Sql("INSERT INTO DSInfo (Category) VALUES (").Value(category).Add(")"));
}

// The list is deleted as a whole or not at all. Given Spare, an empty category, and Pumps, with
// three datasheets, the row of Spare is deleted first; Pumps then counts 3, the method returns
// without a commit, and the rollback brings Spare back.
bool DatasheetDefinitions::DBDeleteCategories(const ole::Collection& categoryNames) {
  try {
    Transaction transaction(connection_);
    for (const ole::Variant& item : categoryNames) {
      const std::string category = item.ToString();
      ole::Variant datasheet;
      const std::int16_t count = CategoryRows(category, datasheet);
      // A category with no row is already gone, so it is passed over and does not fail the others.
      if (count == 0) continue;
      // Only a category that holds no datasheet (its one placeholder row) goes.
      if (count > 1 || !datasheet.ToText().empty()) return false;
      Execute(dao::Sql("DELETE FROM DSInfo WHERE Category = ").Value(category));
    }
    transaction.Commit();
    return true;
  } catch (const ole::AutomationError&) {
    return false;
  }
}

// With a datasheet name this moves the datasheet to the category; with an empty one it only sets
// up the category. For a new category Valves the latter finds 0 rows and adds one placeholder.
// Asked again, it finds that placeholder, deletes it and adds it anew, so there is still one.
bool DatasheetDefinitions::DBUpdateCategory(std::string_view datasheet, std::string_view category) {
  try {
    ole::Variant first;
    const std::int16_t count = CategoryRows(category, first);
    if (count == 1) {
      // A placeholder gives way to the datasheet or placeholder that follows.
      if (first.ToText().empty())
        Execute(dao::Sql("DELETE FROM DSInfo WHERE Category = ").Value(category));
    } else if (!datasheet.empty() && count == 0) {
      InsertPlaceholder(category);
    }
    if (datasheet.empty()) {
      InsertPlaceholder(category);
      return true;
    }
    DatasheetInfo(datasheet)->UpdateCategory();
    // A category exists only through its DSInfo rows. When the datasheet was the last row of its
    // former category, that category is no longer listed after the move.
    Execute(dao::Sql("UPDATE DSInfo SET Category = ")
                .Value(category)
                .Add(" WHERE DatasheetName = ")
                .Value(datasheet));
    return true;
  } catch (const ole::AutomationError&) {
    return false;
  }
}

}  // namespace ledgery

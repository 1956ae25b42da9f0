// Units of measure of CLedgery: the unit table DSUnits, one row per unit of
// a unit type; a type lives as long as it has rows, its base unit being the
// row with Multiplier 1 and Offset 0. The conversion between units is the
// UnitConverter's.
#include "LedgeryDLL/Database/UnitCatalog.h"

#include "Automation/Text.h"
#include "Dao/EngineError.h"
#include "LedgeryDLL/Common/DispatchMembers.h"
#include "LedgeryDLL/Common/mGlobals.h"
#include "LedgeryDLL/Data/cUnit.h"
#include "LedgeryDLL/Database/Transaction.h"
#include "LedgeryDLL/Database/UnitConversion.h"
#include "LedgeryDLL/LedgeryStrings.h"

namespace ledgery {
namespace {

// Both values must match exactly: a unit with Multiplier 1 and Offset 273.15 is not a base unit.
// Exact comparison works because 1 and 0 have exact double values, and AddUnitType stores just
// these.
bool IsBaseUnit(double multiplier, double offset) { return multiplier == 1 && offset == 0; }

}  // namespace

// --- the unit table ---------------------------------------------------------------

void UnitCatalog::GetUnitNames(std::string_view unitType, ole::CollectionPtr& unitNames) {
  try {
    // The query runs before the caller's collection is replaced, so a failed query leaves that
    // collection as it was. A type without rows gives an empty collection, not an error.
    dao::RecordsetPtr rows =
        Query(dao::Sql("SELECT UnitName FROM DSUnits WHERE UnitType = ").Value(unitType));
    unitNames = std::make_shared<ole::Collection>();
    NamesOf(*rows, GetRecordCount(*rows), unitNames);
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(str::kGetUnitNames, "GetUnitNames", unitType, e);
  }
}

void UnitCatalog::AddUnitType(std::string_view unitType, std::string_view defaultUnit) {
  try {
    // The type starts with a single row, its base unit; Multiplier 1 and Offset 0 are what
    // GetDefaultUnit later searches for.
    Execute(dao::Sql("INSERT INTO DSUnits (UnitType, UnitName, Multiplier, Offset) VALUES (")
                .Values(std::vector<ole::Variant>{unitType, defaultUnit, 1.0, 0.0})
                .Add(")"));
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(str::kAddUnitType, "AddUnitType", unitType, e);
  }
}

void UnitCatalog::DeleteUnitType(std::string_view unitType) {
  try {
    // Only the unit rows go. Field definitions that name the type are neither checked nor changed,
    // so QueryDeleteUnitType is the question to ask beforehand.
    Execute(dao::Sql("DELETE FROM DSUnits WHERE UnitType = ").Value(unitType));
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(str::kDeleteUnitType, "DeleteUnitType", unitType, e);
  }
}

// One transaction: a failure keeps the type's previous units.
void UnitCatalog::SetUnitType(std::string_view unitType, const ole::Collection& units) {
  try {
    Transaction transaction(connection_);
    Execute(dao::Sql("DELETE FROM DSUnits WHERE UnitType = ").Value(unitType));
    // With an empty collection only the DELETE takes effect, and the type ceases to exist.
    for (const ole::Variant& item : units) {
      // The cast gives null for an object of another class. The error raised then leaves the try
      // block, which rolls the transaction back before the handler reports it, so units already
      // inserted are dropped with the rest.
      auto unit = std::dynamic_pointer_cast<cUnit>(item.ToObject());
      if (!unit)
        ole::Raise(ole::rt::kTypeMismatch, "cLedgery::SetUnitType", "The item is no unit.");
      Execute(dao::Sql("INSERT INTO DSUnits (UnitType, UnitName, Multiplier, Offset) VALUES (")
                  .Values(std::vector<ole::Variant>{unitType, unit->Name(), unit->Multiplier(),
                                                    unit->Offset()})
                  .Add(")"));
    }
    transaction.Commit();
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(str::kSetUnitType, "SetUnitType", unitType, e);
  }
}

// Answers the name of one datasheet with a field of this type, or an empty string when no field
// uses it. Other datasheets may use it as well; only the first row is returned.
std::string UnitCatalog::QueryDeleteUnitType(std::string_view unitType) {
  try {
    dao::RecordsetPtr rows =
        Query(dao::Sql("SELECT DISTINCT DatasheetName FROM DSFieldInfo WHERE UnitType = ")
                  .Value(unitType));
    // An empty recordset has no current record to read a field from, so the count is tested first.
    if (GetRecordCount(*rows) == 0) return {};
    return rows->Fields(0).Value().ToString();
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(str::kQueryUnitType, "QueryDeleteUnitType", unitType, e);
  }
}

std::string UnitCatalog::QueryDeleteUnit(std::string_view unitType, std::string_view unitName) {
  try {
    // The parentheses keep the type condition on both unit columns. AND binds tighter than OR, so
    // without them a field of another type whose DisplayUnit has the same name would be reported
    // too.
    dao::RecordsetPtr rows =
        Query(dao::Sql("SELECT DISTINCT DatasheetName FROM DSFieldInfo WHERE UnitType = ")
                  .Value(unitType)
                  .Add(" AND (StoredUnit = ")
                  .Value(unitName)
                  .Add(" OR DisplayUnit = ")
                  .Value(unitName)
                  .Add(")"));
    if (GetRecordCount(*rows) == 0) return {};
    return rows->Fields(0).Value().ToString();
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(str::kQueryUnitType, "QueryDeleteUnit", unitType, e);
  }
}

void UnitCatalog::GetDefaultUnit(std::string_view unitType, std::string& unitName) {
  try {
    // The same condition as IsBaseUnit, put to the database. Should several rows meet it, the
    // first one returned is taken.
    dao::RecordsetPtr rows = Query(dao::Sql("SELECT UnitName FROM DSUnits WHERE UnitType = ")
                                       .Value(unitType)
                                       .Add(" AND Multiplier = ")
                                       .Value(1.0)
                                       .Add(" AND Offset = ")
                                       .Value(0.0));
    // Raised inside the try, so a missing base unit reaches the caller as this member's own error,
    // and unitName keeps its former value.
    if (GetRecordCount(*rows) == 0)
      ole::Raise(dao::err::kNoCurrentRecord, "cLedgery::GetDefaultUnit",
                 "The unit type has no base unit.");
    unitName = rows->Fields(0).Value().ToString();
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(str::kRetrieveUnitType, "GetDefaultUnit", unitType, e);
  }
}

// Rows in table order, except that a base unit found after the first row
// goes before the first item: the base unit leads the collection.
void UnitCatalog::GetUnitType(std::string_view unitType, ole::CollectionPtr& units) {
  try {
    dao::RecordsetPtr rows =
        Query(dao::Sql("SELECT UnitName, Multiplier, Offset FROM DSUnits WHERE UnitType = ")
                  .Value(unitType));
    const std::int16_t count = GetRecordCount(*rows);
    units = std::make_shared<ole::Collection>();
    ole::Collection& made = *units;
    for (std::int16_t i = 0; i < count; ++i, rows->MoveNext()) {
      auto unit = std::make_shared<cUnit>();
      unit->SetName(rows->Fields(0).Value().ToString());
      unit->SetMultiplier(rows->Fields(1).Value().ToDouble());
      unit->SetOffset(rows->Fields(2).Value().ToDouble());
      // Positions count from 1. Rows foot, metre (base), inch become metre, foot, inch: metre goes
      // before item 1 and inch is appended. The first row is always appended, because the
      // collection is still empty and has no item to go before.
      if (i > 0 && IsBaseUnit(unit->Multiplier(), unit->Offset()))
        made.AddBefore(ole::Variant(unit), unit->Name(), ole::Variant(std::int32_t{1}));
      else
        made.Add(ole::Variant(unit), unit->Name());
    }
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(str::kRetrieveUnitType, "GetUnitType", unitType, e);
  }
}

void UnitCatalog::GetUnitTypes(ole::CollectionPtr& unitTypes) {
  try {
    // The table has one row per unit, so DISTINCT is needed to name each type once.
    dao::RecordsetPtr rows = Query(dao::Sql("SELECT DISTINCT UnitType FROM DSUnits"));
    unitTypes = std::make_shared<ole::Collection>();
    NamesOf(*rows, GetRecordCount(*rows), unitTypes);
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(str::kGetUnitTypes, "GetUnitTypes", {}, e);
  }
}

// --- renames -----------------------------------------------------------------------
// A rename reaches the unit rows and the field definitions. The unit lists
// that field shapes on form documents carry in their shape data are not
// rewritten.

UnitCatalog::FieldNames UnitCatalog::FieldsOf(const dao::Sql& query) {
  // The query must select the datasheet name first and the field name second. The names are copied
  // out of the recordset, so the list can still be used after the updates and the commit.
  dao::RecordsetPtr rows = Query(query);
  const std::int16_t count = GetRecordCount(*rows);
  FieldNames fields;
  for (std::int16_t i = 0; i < count; ++i, rows->MoveNext())
    fields.emplace_back(rows->Fields(0).Value().ToString(), rows->Fields(1).Value().ToString());
  return fields;
}

// After the commit: the rename stands even when a record of the project's
// model cannot take it (logged); every datasheet it touched reads its
// definitions again.
void UnitCatalog::KeepRenamedUnits(std::string_view member, const FieldNames& fields,
                                   const std::function<void(cFieldInfo&)>& rename) {
  // There may be no project model; the database rename is then complete, and only the datasheet
  // definitions below are refreshed.
  const IProjectModelPtr project = Project();
  for (const auto& [datasheet, field] : fields) {
    // The try covers a single field, so a record that fails is logged and the remaining fields
    // still get the new name.
    try {
      if (project) rename(*project->GetFieldInfo(datasheet, {field}).front());
    } catch (const std::exception& e) {
      LogAfterCommit(member, e);
    }
    // Done even when the record above failed, since the stored definitions have changed in either
    // case. A datasheet with three affected fields is updated three times.
    if (const cDatasheetInfoPtr info = datasheetInfos_ ? datasheetInfos_->Find(datasheet) : nullptr)
      info->UpdateDatasheet();
  }
}

void UnitCatalog::RenameUnitType(std::string_view oldName, std::string_view newName) {
  try {
    // The fields have to be collected before the updates: afterwards no definition carries the old
    // name, and this query would find nothing to pass to KeepRenamedUnits.
    const FieldNames fields = FieldsOf(
        dao::Sql("SELECT DatasheetName, FieldName FROM DSFieldInfo WHERE UnitType = ").Value(oldName));
    // Both tables change together; if the second update failed alone, field definitions would name
    // a type that has no unit rows.
    Transaction transaction(connection_);
    Execute(dao::Sql("UPDATE DSUnits SET UnitType = ")
                .Value(newName)
                .Add(" WHERE UnitType = ")
                .Value(oldName));
    Execute(dao::Sql("UPDATE DSFieldInfo SET UnitType = ")
                .Value(newName)
                .Add(" WHERE UnitType = ")
                .Value(oldName));
    transaction.Commit();
    // Runs only after the commit, so the records in memory never take a name that the database has
    // rolled back.
    KeepRenamedUnits("RenameUnitType", fields,
                     [newName](cFieldInfo& field) { field.SetUnitType(newName); });
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(str::kSetUnitType, "RenameUnitType", oldName, e);
  }
}

void UnitCatalog::RenameUnit(std::string_view unitType, std::string_view oldName,
                             std::string_view newName) {
  try {
    // A field is listed once even when it both stores and shows its values in the unit, since
    // either column is enough to match. As in RenameUnitType, the list must be read before the old
    // name disappears.
    const FieldNames fields = FieldsOf(
        dao::Sql("SELECT DatasheetName, FieldName FROM DSFieldInfo WHERE UnitType = ")
            .Value(unitType)
            .Add(" AND (StoredUnit = ")
            .Value(oldName)
            .Add(" OR DisplayUnit = ")
            .Value(oldName)
            .Add(")"));
    // Three updates form one change. Each is limited to the unit type, so a unit of the same name
    // in another type keeps its name.
    Transaction transaction(connection_);
    // The unit's row, then the definitions that store or show values in it.
    for (const auto& [table, column] : {std::pair{"DSUnits", "UnitName"},
                                        {"DSFieldInfo", "StoredUnit"},
                                        {"DSFieldInfo", "DisplayUnit"}})
      Execute(dao::Sql("UPDATE ")
                  .Name(table)
                  .Add(" SET ")
                  .Name(column)
                  .Add(" = ")
                  .Value(newName)
                  .Add(" WHERE UnitType = ")
                  .Value(unitType)
                  .Add(" AND ")
                  .Name(column)
                  .Add(" = ")
                  .Value(oldName));
    transaction.Commit();
    // The same comparison as the database's: letter case ignored.
    KeepRenamedUnits("RenameUnit", fields, [oldName, newName](cFieldInfo& field) {
      // The two units are tested separately because the query accepts a match in either. For a
      // field stored in ft and shown in in, renaming ft changes StoredUnit and leaves DisplayUnit
      // alone.
      if (ole::EqualsNoCase(field.StoredUnit(), oldName)) field.SetStoredUnit(newName);
      if (ole::EqualsNoCase(field.DisplayUnit(), oldName)) field.SetDisplayUnit(newName);
    });
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(str::kSetUnitType, "RenameUnit", unitType, e);
  }
}

}  // namespace ledgery

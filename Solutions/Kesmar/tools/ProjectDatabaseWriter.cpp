/*
 * Fills the database at `path` within one transaction: a table, field rows and a DSInfo row per
 * datasheet, then the project-information table with its one record, the units and the
 * substitutions. The shape numbers come in as a map, so the forms that yield them are written
 * first. The rows go into DSInfo, DSFieldInfo, DSUnits and DSSubstitutions, which the file must
 * already hold.
 */
#include "ProjectDatabaseWriter.h"

#include "Dao/DBEngine.h"
#include "Dao/Database.h"
#include "Dao/Sql.h"
#include "Dao/Workspace.h"

namespace solution {

namespace {

// Answers -1 both for a datasheet the map lacks and for a field without a shape, so the field
// still gets its definition row.
std::int32_t ShapeOf(const FieldShapes& shapes, const std::string& datasheet,
                     const std::string& field) {
  const auto sheet = shapes.find(datasheet);
  if (sheet == shapes.end()) return -1;
  const auto found = sheet->second.find(field);
  return found == sheet->second.end() ? -1 : found->second;
}

// The 18 values are matched to the 18 columns by position alone, so a new column needs its value
// at the same place in the list.
void InsertField(dao::Database& db, const std::string& datasheet, const Field& f,
                 std::int32_t tabNumber, std::int32_t shapeId) {
  db.Execute(
      dao::Sql(
          "INSERT INTO DSFieldInfo (DatasheetName, FieldName, ControlType, ControlList, Quickdata, "
          "UnitType, StoredUnit, DisplayUnit, Precision, InheritedFrom, BasedOn, TabStop, "
          "RequiredField, TagMember, DefaultValue, Label, TabNumber, ShapeID) VALUES (")
          .Values(std::vector<ole::Variant>{
              datasheet, f.name, f.controlType, f.choices, f.quickData, f.unitType, f.storedUnit,
              f.displayUnit, f.precision, "None", "None", f.tabStop, f.required, f.tagMember,
              f.defaultValue, f.label, tabNumber, shapeId})
          .Add(")"));
}

// The datasheet's table with the fixed columns, the tag column and a text
// column per field, and its definition rows.
void WriteDatasheet(dao::Database& db, const Datasheet& datasheet, const FieldShapes& shapes) {
  dao::Sql create("CREATE TABLE ");
  create.Name(datasheet.name)
      .Add(
          " (_RecordID TEXT(50) CONSTRAINT RecIndex PRIMARY KEY, _DocumentName TEXT(255), "
          "_PageName TEXT(255), "
          "_ComponentStatus LONG, _TagOverride BIT, _Counter LONG, _MultiLineTag TEXT(255), ")
      .Name(kTagField)
      .Add(" TEXT(255)");
  // A field named like one of the columns above would name a column twice, which CREATE TABLE
  // refuses.
  for (const Field& field : datasheet.fields) create.Add(", ").Name(field.name).Add(" TEXT(255)");
  create.Add(")");
  db.Execute(create);

  // The tag's definition is made up here, as its column is made apart from the datasheet's fields.
  // It takes tab number 0 and the fields count on from 1: two fields give rows 0, 1 and 2.
  Field tag;
  tag.name = kTagField;
  tag.label = kTagField;
  tag.tabStop = false;
  tag.required = true;
  InsertField(db, datasheet.name, tag, 0, ShapeOf(shapes, datasheet.name, kTagField));
  std::int32_t tabNumber = 0;
  for (const Field& field : datasheet.fields)
    InsertField(db, datasheet.name, field, ++tabNumber,
                ShapeOf(shapes, datasheet.name, field.name));
}

}  // namespace

void ProjectDatabaseWriter::Write(const DefaultProject& project, const FieldShapes& shapes,
                                  const std::string& path) {
  dao::DBEngine engine;
  dao::WorkspacePtr workspace = engine.Workspaces(0);
  dao::DatabasePtr db = workspace->OpenDatabase(path);
  workspace->BeginTrans();
  for (const Datasheet& datasheet : project.datasheets) {
    WriteDatasheet(*db, datasheet, shapes);
    // A tag format without storage text is stored as Null, not as an empty string.
    const std::string storage = datasheet.tagFormat.StorageText();
    db->Execute(dao::Sql("INSERT INTO DSInfo (DatasheetName, Category, TagFormat) VALUES (")
                    .Values(std::vector<ole::Variant>{
                        datasheet.name, datasheet.category,
                        storage.empty() ? ole::Variant::Null() : ole::Variant(storage)})
                    .Add(")"));
  }
  // The project-information datasheet has its table and fields, but no
  // category: it is named by the project's project-information document.
  WriteDatasheet(*db, project.projectInformation, shapes);
  // Its one record, "0", holds the project's information from the start,
  // so that Edit Project Information has a record to edit.
  dao::Sql record("INSERT INTO ");
  record.Name(project.projectInformation.name).Add(" (_RecordID");
  // Columns and values grow in step: "0" goes to _RecordID, then a name and a default value are
  // added per field, so two fields make three of both. The columns not named here stay Null.
  std::vector<ole::Variant> values{"0"};
  for (const Field& field : project.projectInformation.fields) {
    record.Add(", ").Name(field.name);
    values.emplace_back(field.defaultValue);
  }
  db->Execute(record.Add(") VALUES (").Values(values).Add(")"));
  for (const UnitType& type : project.unitTypes)
    for (const Unit& unit : type.units)
      db->Execute(
          dao::Sql("INSERT INTO DSUnits (UnitType, UnitName, Multiplier, Offset) VALUES (")
              .Values(std::vector<ole::Variant>{type.name, unit.name, unit.multiplier, unit.offset})
              .Add(")"));
  for (const SubstitutionTable& table : project.substitutionTables)
    for (const Substitution& row : table.rows)
      db->Execute(
          dao::Sql("INSERT INTO DSSubstitutions (SubstTable, sValue, Substitution) VALUES (")
              .Values(std::vector<ole::Variant>{table.name, row.value, row.by})
              .Add(")"));
  // Until this commit nothing above is permanent, so it has to come before the database and its
  // workspace are closed.
  workspace->CommitTrans();
  db->Close();
  workspace->Close();
}

}  // namespace solution

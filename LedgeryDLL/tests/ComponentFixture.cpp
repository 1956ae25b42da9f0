/*
 * Gives component tests short steps for filling a database. Datasheets, fields and tag formats go
 * through the ledgery object, while units and component values are written as SQL through raw, and
 * Value reads a column back the same way. A datasheet has to be made before its format or
 * components.
 */
#include "ComponentFixture.h"

#include "LedgeryDLL/Data/CTagExpression.h"

namespace ledgery::test {

void ComponentFixture::SetUp() {
  DatabaseFixture::SetUp();
  Open();
}

void ComponentFixture::MakeDatasheet(const std::string& datasheet, const std::string& category,
                                     const std::vector<FieldSpec>& fields) {
  // A failed ASSERT leaves only this method, not the calling test, and skips the project load at
  // its end.
  ASSERT_TRUE(ledgery->DBAddDatasheet(datasheet, category));
  for (const FieldSpec& wanted : fields) {
    cFieldInfo field;
    field.SetFieldName(wanted.name);
    field.SetRequiredField(wanted.required);
    field.SetDefaultValue(wanted.defaultValue);
    field.SetUnitType(wanted.unitType);
    field.SetStoredUnit(wanted.storedUnit);
    field.SetDisplayUnit(wanted.displayUnit);
    field.SetPrecision(wanted.precision);
    field.SetInheritedFrom(wanted.inheritedFrom);
    ASSERT_TRUE(ledgery->DBAddField(datasheet, wanted.name, field)) << wanted.name;
  }
  // Loaded once after the last field, so the project reads the complete datasheet.
  project->Load(*ledgery);
}

void ComponentFixture::SetFormat(const std::string& datasheet, const std::string& expression) {
  if (expression.empty()) {
    ledgery->SetTagFormat(datasheet, "");
    return;
  }
  // CTagExpression turns the readable expression into the storage text that SetTagFormat takes;
  // the counter starts at 1.
  CTagExpression format(ledgery->Context());
  format.SetExpressionText(expression);
  format.SetCounterStart("1");
  ledgery->SetTagFormat(datasheet, format.StorageText());
}

void ComponentFixture::AddUnit(const std::string& type, const std::string& unit, double multiplier,
                               double offset) {
  // std::to_string writes six decimals, so a multiplier of 0.0254 enters the statement as
  // 0.025400.
  raw->Exec("INSERT INTO DSUnits (UnitType, UnitName, Multiplier, Offset) VALUES (" +
            dao::Sql::QuoteText(type) + ", " + dao::Sql::QuoteText(unit) + ", " +
            std::to_string(multiplier) + ", " + std::to_string(offset) + ")");
}

void ComponentFixture::AddComponent(
    const std::string& datasheet, const std::string& guid, const std::string& tag,
    const std::vector<std::pair<std::string, std::string>>& values) {
  // The row must be there first, since the updates below find it by its _RecordID.
  AddRow(datasheet, guid, "Unit 1.kxd", tag);
  // The value "<null>" stores a database NULL; an empty string is stored as a quoted empty text
  // instead.
  for (const auto& [column, value] : values)
    raw->Exec("UPDATE " + dao::Sql::QuoteName(datasheet) + " SET " + dao::Sql::QuoteName(column) +
              " = " + (value == "<null>" ? std::string("NULL") : dao::Sql::QuoteText(value)) +
              " WHERE _RecordID = " + dao::Sql::QuoteText(guid));
}

std::string ComponentFixture::Value(const std::string& datasheet, const std::string& guid,
                                    const std::string& column) {
  return raw->Scalar("SELECT " + dao::Sql::QuoteName(column) + " FROM " +
                     dao::Sql::QuoteName(datasheet) +
                     " WHERE _RecordID = " + dao::Sql::QuoteText(guid));
}

}  // namespace ledgery::test

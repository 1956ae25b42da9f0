/*
 * Tests how a datasheet record gathers its field definitions, tag format and category, and how the
 * document type and category collections create and find items. A typical case writes definitions
 * to the database, calls Load so that the project reads them, and then queries a record. The
 * record fills its lists at the first query and keeps them until UpdateDatasheet, so a later
 * change needs Load and then UpdateDatasheet to show. The collection tests at the end use no
 * database.
 */
#include <gtest/gtest.h>

#include "LedgeryDLL/Data/cCategories.h"
#include "LedgeryDLL/Data/cDatasheetInfo.h"
#include "LedgeryDLL/Project/cDocTypes.h"
#include "LedgeryFixture.h"

namespace ledgery::test {
namespace {

class DefinitionModelTest : public DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    Open();
  }

  // A definition row of a field, written from outside the library.
  void DefineField(const std::string& datasheet, const std::string& field, bool required,
                   const std::string& defaultValue) {
    // The insert names no columns, so the values must follow the column order of DSFieldInfo. It
    // adds a definition without adding a column to the datasheet's table.
    raw->Exec("INSERT INTO DSFieldInfo VALUES (" + dao::Sql::QuoteText(datasheet) + ", " +
              dao::Sql::QuoteText(field) + ", 100, '', -1, 'Unitless', 'None', 'None', 0, 'None', 'None', -1, " +
              (required ? "-1" : "0") + ", 0, " + dao::Sql::QuoteText(defaultValue) + ", 'None', 0, -1)");
  }

  // Returns a record with nothing loaded yet. The name is not checked here; an unknown one shows
  // up as an error at the first query.
  cDatasheetInfoPtr Record(const std::string& datasheet, bool projInfo = false) {
    auto info = std::make_shared<cDatasheetInfo>(ledgery->Context());
    info->SetDatasheetName(datasheet);
    info->SetIsProjInfo(projInfo);
    return info;
  }
};

TEST_F(DefinitionModelTest, DefaultAndRequiredListsFollowTheFields) {
  raw->Exec("INSERT INTO DSInfo (DatasheetName, Category) VALUES ('Valve', 'Equipment')");
  DefineField("Valve", "A", true, "");
  DefineField("Valve", "B", false, "x");
  project->Load(*ledgery);
  const cDatasheetInfoPtr info = Record("Valve");
  // The default lists end in a comma and run in the same order, so "A" pairs with '' and "B" with
  // 'x'. The required list has no trailing comma.
  EXPECT_EQ(info->DefaultFieldQuery(), "\"A\",\"B\",");
  EXPECT_EQ(info->DefaultValueQuery(), "'','x',");
  EXPECT_EQ(info->RequiredFieldQuery(), "\"A\"");
  EXPECT_EQ(info->RequiredFieldCount(), 1);
  // The status is 0 because the required field A has an empty default; a default of 'a' turns it
  // to 1 below.
  EXPECT_EQ(info->InitialComponentStatus(), 0);
  EXPECT_EQ(info->colFieldList()->Count(), 2);
  // Field B is found by "b", as keys ignore case.
  EXPECT_EQ(info->colFieldInfo()->Item("b")->DefaultValue(), "x");
  EXPECT_EQ(info->Category(), "Equipment");

  raw->Exec("UPDATE DSFieldInfo SET DefaultValue = 'a' WHERE FieldName = 'A'");
  project->Load(*ledgery);
  info->UpdateDatasheet();
  EXPECT_EQ(info->InitialComponentStatus(), 1);

  // Without a WHERE clause this makes both fields optional. With nothing required, the status
  // stays 1.
  raw->Exec("UPDATE DSFieldInfo SET RequiredField = 0");
  project->Load(*ledgery);
  info->UpdateDatasheet();
  EXPECT_EQ(info->RequiredFieldQuery(), "");
  EXPECT_EQ(info->RequiredFieldCount(), 0);
  EXPECT_EQ(info->InitialComponentStatus(), 1);
}

TEST_F(DefinitionModelTest, TheCacheLoadsOnceUntilItIsMarkedStale) {
  AddDatasheet("Pump", "Equipment");
  const cDatasheetInfoPtr info = Record("Pump");
  // Earlier calls have already raised the counter, so the checks compare with this starting value:
  // two queries add one call, and the query after UpdateDatasheet adds one more.
  const int before = project->fieldListCalls;
  (void)info->DefaultFieldQuery();
  (void)info->DefaultFieldQuery();
  EXPECT_EQ(project->fieldListCalls, before + 1);
  info->UpdateDatasheet();
  (void)info->DefaultFieldQuery();
  EXPECT_EQ(project->fieldListCalls, before + 2);
  // A datasheet without a format still has a tag expression, which reports that no format is set.
  ASSERT_TRUE(info->TagExpression());
  EXPECT_FALSE(info->TagExpression()->TagFormatSet());
}

TEST_F(DefinitionModelTest, TheProjectInformationDatasheetHasNoTagAndNoCategory) {
  raw->Exec("INSERT INTO KSProjectFiles VALUES ('Project Information.kxd', 'Project Information', 6, 0)");
  DefineField("Project Information", "Title", false, "Plant");
  project->Load(*ledgery);
  const cDatasheetInfoPtr info = Record("Project Information", true);
  const int categoryCalls = project->categoryCalls;
  EXPECT_EQ(info->TagExpression(), nullptr);
  EXPECT_EQ(info->Category(), "");
  // The empty category is given without asking the project, so the call counter does not move.
  EXPECT_EQ(project->categoryCalls, categoryCalls);
  EXPECT_EQ(info->DefaultValueQuery(), "'Plant',");
}

TEST_F(DefinitionModelTest, ADuplicateLoadsTheDefinitionsOfItsNewName) {
  AddDatasheet("Pump", "Equipment");
  AddDatasheet("Valve", "Equipment");
  cFieldInfo size;
  // Size is added to Valve alone, so its presence in a list tells which datasheet was loaded.
  ASSERT_TRUE(ledgery->DBAddField("Valve", "Size", size));
  project->Load(*ledgery);
  const cDatasheetInfoPtr source = Record("Pump");
  auto tag = std::make_shared<cFieldInfo>();
  tag->SetFieldName("Tag");
  source->Fields()->Add(tag, "Tag");
  const cDatasheetInfoPtr copy = source->Duplicate();
  // The copy holds its own field objects, so changing a field in one record leaves the other as it
  // was.
  EXPECT_NE(copy->Fields()->Item("Tag"), tag);
  copy->SetDatasheetName("Valve");
  // Renaming before the first query makes the copy load Valve's fields, while the source still
  // answers for Pump.
  EXPECT_EQ(copy->DefaultFieldQuery(), "\"Size\",\"Tag\",");
  EXPECT_EQ(source->DefaultFieldQuery(), "\"Tag\",");
}

TEST_F(DefinitionModelTest, ProjectErrorsReachTheReaderAndLeaveTheCacheUnloaded) {
  const cDatasheetInfoPtr info = Record("Nowhere");
  EXPECT_THROW((void)info->DefaultFieldQuery(), ole::AutomationError);
  EXPECT_THROW((void)info->Category(), ole::AutomationError);
  raw->Exec("INSERT INTO DSInfo (DatasheetName, Category) VALUES ('Nowhere', 'Equipment')");
  DefineField("Nowhere", "A", false, "");
  project->Load(*ledgery);
  // No UpdateDatasheet is needed here: the failed load did not count as loaded, so the same record
  // tries again.
  EXPECT_EQ(info->DefaultFieldQuery(), "\"A\",");
}

TEST_F(DefinitionModelTest, AnAmbiguousTagFormatIsWarnedAboutAndLeftUnset) {
  AddDatasheet("Pump", "Equipment");
  // A second row for Pump makes the lookup of its tag format ambiguous.
  raw->Exec("INSERT INTO DSInfo (DatasheetName, Category, TagFormat) VALUES ('Pump', 'Spare', 'x')");
  const cDatasheetInfoPtr info = Record("Pump");
  ASSERT_TRUE(info->TagExpression());
  EXPECT_FALSE(info->TagExpression()->TagFormatSet());
  // The problem is reported as a message, not an exception, and just once although TagExpression
  // is called twice.
  EXPECT_EQ(Messages(), std::vector<std::string>{"Error reading tag format from database for datasheet: Pump"});
}

TEST_F(DefinitionModelTest, NamesWithQuotesAndBracketsGoIntoStatementsUnchanged) {
  // Name and value both contain the characters that delimit SQL names and texts, so a quoting
  // mistake would break the insert or change the value read back.
  const std::string field = "it's \"big\" [x]] ]";
  const std::string value = "O'Neil's \"5\" ]";
  AddDatasheet("Pump", "Equipment");
  cFieldInfo definition;
  definition.SetDefaultValue(value);
  definition.SetRequiredField(false);
  ASSERT_TRUE(ledgery->DBAddField("Pump", field, definition));
  project->Load(*ledgery);
  const cDatasheetInfoPtr info = Record("Pump");
  std::string columns = info->DefaultFieldQuery();
  std::string values = info->DefaultValueQuery();
  // Both lists end in a comma, which has to go because they stand last inside their parentheses.
  columns.pop_back();
  values.pop_back();
  raw->Exec("INSERT INTO \"Pump\" (_RecordID, " + columns + ") VALUES ('{G}', " + values + ")");
  EXPECT_EQ(raw->Scalar("SELECT " + dao::Sql::QuoteName(field) + " FROM Pump"), value);
  // The added field is optional, which leaves the Tag field that AddDatasheet brings along.
  EXPECT_EQ(info->RequiredFieldQuery(), "\"Tag\"");
}

TEST(DefinitionCollections, DocumentTypesAreMadeWhenAskedFor) {
  cDocTypes types;
  const cDocTypePtr drawing = types.Item(ole::Variant("3"));
  EXPECT_EQ(drawing->DocumentType(), 3);
  EXPECT_EQ(types.Count(), 1);
  EXPECT_EQ(types.Item(ole::Variant("3")), drawing);
  EXPECT_EQ(types.Add("3"), drawing);
  // A number can be a position counted from 1: with one item held, 1 finds the drawing, while 5
  // makes a new type 5 and brings the count to 2.
  EXPECT_EQ(types.Item(ole::Variant(1)), drawing);
  EXPECT_EQ(types.Item(ole::Variant(5))->DocumentType(), 5);
  EXPECT_EQ(types.Count(), 2);
}

TEST(DefinitionCollections, CategoriesAreMadeByNameAndKeyedIgnoringCase) {
  cCategories categories;
  const cCategoryPtr equipment = categories.Add("Equipment", "Equipment");
  EXPECT_EQ(categories.Item("EQUIPMENT"), equipment);
  EXPECT_EQ(equipment->CategoryName(), "Equipment");
  // The second argument is the key, and keys differing only in case collide.
  EXPECT_THROW(categories.Add("equipment", "equipment"), ole::AutomationError);
  // An empty key is accepted and the item still counts. The total of 2 also shows that the
  // rejected add left nothing behind.
  categories.Add("Unkeyed", "");
  EXPECT_EQ(categories.Count(), 2);
  EXPECT_EQ(equipment->Datasheets()->Count(), 0);
}

}  // namespace
}  // namespace ledgery::test

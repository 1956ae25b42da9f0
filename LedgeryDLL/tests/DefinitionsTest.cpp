/*
 * Drives the ledgery object through creating, copying, changing and deleting datasheets, fields
 * and categories, then reads the tables with plain SQL through raw. A definition is spread over
 * the datasheet's table, its _Saved snapshot table, the DSInfo and DSFieldInfo rows and the
 * DatasheetInfos held in memory, and the tests check that these agree. The failure tests install a
 * trigger that aborts a statement part way through a call, then check that the earlier steps of
 * that call were undone. Open must have run before a call on ledgery, which SetUp sees to.
 */
#include <gtest/gtest.h>

#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryFixture.h"

namespace ledgery::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;
using Names = std::vector<std::string>;

// The order counts, because the column lists are compared as vectors. A field added later follows
// Tag, so tests find it with back() or push it onto a copy of this list.
const Names kDatasheetColumns = {"_RecordID",  "_DocumentName", "_PageName",     "_ComponentStatus",
                                 "_TagOverride", "_Counter",    "_MultiLineTag", "Tag"};

// Keeps the order of the collection, so a comparison with the result checks the sorting as well as
// the contents.
Names Texts(const ole::CollectionPtr& collection) {
  Names texts;
  for (const ole::Variant& item : *collection) texts.push_back(item.ToString());
  return texts;
}

class DefinitionsTest : public DatabaseFixture {
 protected:
  // The base SetUp runs first, since Open works on what it prepares.
  void SetUp() override {
    DatabaseFixture::SetUp();
    Open();
  }

  // Makes the next statement of a kind on a table fail, as a full disk would.
  void Refuse(const std::string& when, const std::string& table, const std::string& condition) {
    // The trigger has a fixed name, so a test can call this once: a second CREATE TRIGGER would
    // fail on the name. The condition uses NEW for an INSERT and OLD for a DELETE. In SQLite,
    // RAISE(ABORT) undoes just the statement that fired it and leaves the transaction open, so
    // earlier steps go away only if the library rolls them back.
    raw->Exec("CREATE TRIGGER Refuse BEFORE " + when + " ON " + table + " WHEN " + condition +
              " BEGIN SELECT RAISE(ABORT, 'refused'); END");
  }

  // The argument is whatever follows FROM, so it may carry a WHERE clause. The number comes back
  // as text and is compared with "0", not 0.
  std::string Count(const std::string& sql) { return raw->Scalar("SELECT count(*) FROM " + sql); }
};

TEST_F(DefinitionsTest, ANewDatasheetHasItsColumnsTagFieldAndEmptySnapshot) {
  ASSERT_TRUE(ledgery->DBAddDatasheet("Pump", "Equipment"));
  EXPECT_EQ(raw->Columns("Pump"), kDatasheetColumns);
  EXPECT_EQ(raw->Columns("_SavedPump"), kDatasheetColumns);
  EXPECT_EQ(Count("_SavedPump"), "0");
  // The text "<null>" is how raw shows NULL: a new datasheet has no tag format at all, which
  // differs from an empty one.
  EXPECT_EQ(raw->Rows("SELECT DatasheetName, Category, TagFormat FROM DSInfo"), (Rows{{"Pump", "Equipment", "<null>"}}));
  // Flags are stored as -1 for true and 0 for false. The built-in Tag field is required but is no
  // tab stop, whereas a fresh cFieldInfo has both flags set.
  EXPECT_EQ(raw->Rows("SELECT FieldName, ControlType, ControlList, Quickdata, UnitType, StoredUnit, DisplayUnit, "
                      "Precision, InheritedFrom, BasedOn, TabStop, RequiredField, TagMember, DefaultValue, Label, "
                      "TabNumber, ShapeID FROM DSFieldInfo WHERE DatasheetName = 'Pump'"),
            (Rows{{"Tag", "100", "", "-1", "Unitless", "None", "None", "0", "None", "None", "0", "-1", "0", "",
                   "None", "0", "-1"}}));
  ASSERT_TRUE(ledgery->DatasheetInfos()->Contains("Pump"));
  // The lower-case key finds the datasheet, and the name comes back as it was created.
  EXPECT_EQ(ledgery->DatasheetInfos()->Item("pump")->DatasheetName(), "Pump");
  EXPECT_EQ(ledgery->DatasheetInfos()->Item("pump")->Fields()->Item("Tag")->TabStop(), false);
  // The primary key holds, and an empty tag stays empty text.
  AddRow("Pump", "{G}", "A.kxd", "");
  EXPECT_EQ(raw->Scalar("SELECT typeof(Tag) FROM Pump"), "text");
}

// Covers an early and a late failure. For Pump the table name is already taken; for Valve the
// trigger refuses the field definition, when other parts of the datasheet may already exist.
TEST_F(DefinitionsTest, AddingADatasheetThatFailsLeavesNothingBehind) {
  raw->Exec("CREATE TABLE Pump (x TEXT)");
  EXPECT_FALSE(ledgery->DBAddDatasheet("Pump", "Equipment"));
  Refuse("INSERT", "DSFieldInfo", "NEW.DatasheetName = 'Valve'");
  EXPECT_FALSE(ledgery->DBAddDatasheet("Valve", "Equipment"));
  // Pump itself is not in the list, because the test created that table and it has to survive.
  for (const char* table : {"Valve", "_SavedPump", "_SavedValve"}) EXPECT_FALSE(raw->HasTable(table)) << table;
  EXPECT_EQ(Count("DSInfo"), "0");
  EXPECT_EQ(Count("DSFieldInfo"), "0");
  // The list in memory has to be as clean as the tables, or a later call would find a datasheet
  // that has no table.
  EXPECT_FALSE(ledgery->DatasheetInfos()->Contains("Valve"));
  EXPECT_FALSE(ledgery->DatasheetInfos()->Contains("Pump"));
}

TEST_F(DefinitionsTest, AFieldGoesIntoTheTableItsSnapshotAndTheDefinitions) {
  AddDatasheet("Pump", "Equipment");
  cFieldInfo size;
  // The name argument of DBAddField decides. The row below is stored as Size, not as Ignored.
  size.SetFieldName("Ignored");
  // Setting the first display unit also sets the stored unit, which is why StoredUnit is expected
  // to be mm although it is never set here.
  size.SetDisplayUnit("mm");
  // The literal is split because a hex escape takes every hex digit that follows: "\x034" would be
  // one character instead of the delimiter and a 4.
  size.SetControlList("2\x03" "4");
  size.SetTabNumber(3);
  ASSERT_TRUE(ledgery->DBAddField("Pump", "Size", size));
  EXPECT_EQ(raw->Columns("Pump").back(), "Size");
  EXPECT_EQ(raw->Columns("_SavedPump").back(), "Size");
  EXPECT_EQ(raw->Rows("SELECT FieldName, StoredUnit, DisplayUnit, ControlList, TabNumber FROM DSFieldInfo "
                      "WHERE FieldName <> 'Tag'"),
            (Rows{{"Size", "mm", "mm", "2\x03" "4", "3"}}));
  // After a fresh load the list counts two fields, Tag and Size.
  project->Load(*ledgery);
  EXPECT_EQ(ledgery->DatasheetInfos()->Item("Pump")->colFieldList()->Count(), 2);

  // A missing snapshot does not keep the field out of the datasheet.
  raw->Exec("DROP TABLE _SavedPump");
  // The same record serves for a second field, as its own name plays no part.
  ASSERT_TRUE(ledgery->DBAddField("Pump", "Rating", size));
  EXPECT_EQ(raw->Columns("Pump").back(), "Rating");
}

TEST_F(DefinitionsTest, AddingAFieldThatFailsLeavesBothTablesAsTheyWere) {
  AddDatasheet("Pump", "Equipment");
  // The refused statement is the insert of the definition row. Both tables must be without the
  // column afterwards, whichever step came first.
  Refuse("INSERT", "DSFieldInfo", "NEW.FieldName = 'Size'");
  EXPECT_FALSE(ledgery->DBAddField("Pump", "Size", cFieldInfo()));
  EXPECT_EQ(raw->Columns("Pump"), kDatasheetColumns);
  EXPECT_EQ(raw->Columns("_SavedPump"), kDatasheetColumns);
  // An unknown datasheet gives false and does not throw.
  EXPECT_FALSE(ledgery->DBAddField("Nowhere", "Size", cFieldInfo()));
}

TEST_F(DefinitionsTest, ACopiedDatasheetHasTheFieldsButNoRowsNorTagFormat) {
  AddDatasheet("Pump", "Equipment");
  ASSERT_TRUE(ledgery->DBAddField("Pump", "Size", cFieldInfo()));
  // The source gets a tag format and a row, so that the NULL format and the zero count of the copy
  // show that neither was carried over.
  raw->Exec("UPDATE DSInfo SET TagFormat = '[Size]\t1\t0\t\t'");
  AddRow("Pump", "{G}", "A.kxd", "P-1");
  ASSERT_TRUE(ledgery->DBCopyBaseDatasheet("Valve", "Pump", "Valves"));
  EXPECT_EQ(raw->Columns("Valve"), raw->Columns("Pump"));
  EXPECT_EQ(raw->Columns("_SavedValve"), raw->Columns("Pump"));
  EXPECT_EQ(Count("Valve"), "0");
  EXPECT_EQ(raw->Rows("SELECT FieldName FROM DSFieldInfo WHERE DatasheetName = 'Valve' ORDER BY FieldName"),
            (Rows{{"Size"}, {"Tag"}}));
  EXPECT_EQ(raw->Rows("SELECT Category, TagFormat FROM DSInfo WHERE DatasheetName = 'Valve'"),
            (Rows{{"Valves", "<null>"}}));
  EXPECT_EQ(ledgery->DatasheetInfos()->Item("valve")->DatasheetName(), "Valve");
  // The copy keeps its key: a GUID can be there once.
  AddRow("Valve", "{G}", "A.kxd", "V-1");
  EXPECT_EQ(Count("Valve"), "1");

  // The copy to Gate is stopped at its field definitions, and then neither its table nor its
  // DSInfo row may remain.
  Refuse("INSERT", "DSFieldInfo", "NEW.DatasheetName = 'Gate'");
  EXPECT_FALSE(ledgery->DBCopyBaseDatasheet("Gate", "Pump", "Valves"));
  EXPECT_FALSE(raw->HasTable("Gate"));
  EXPECT_EQ(Count("DSInfo WHERE DatasheetName = 'Gate'"), "0");
}

TEST_F(DefinitionsTest, DeletingAFieldDropsItsColumnHereAndInTheSnapshot) {
  AddDatasheet("Pump", "Equipment");
  ASSERT_TRUE(ledgery->DBAddField("Pump", "Size", cFieldInfo()));
  ASSERT_TRUE(ledgery->DBAddField("Pump", "Rating", cFieldInfo()));
  // The trigger stays for the rest of the test but matches Rating alone, so the deletion of Size
  // further down goes through.
  Refuse("DELETE", "DSFieldInfo", "OLD.FieldName = 'Rating'");
  EXPECT_FALSE(ledgery->DBDeleteField("Pump", "Rating"));
  EXPECT_EQ(raw->Columns("Pump").back(), "Rating");
  EXPECT_EQ(raw->Columns("_SavedPump").back(), "Rating");

  ASSERT_TRUE(ledgery->DBDeleteField("Pump", "Size"));
  // Size was added before Rating, so once it is gone Rating directly follows Tag.
  Names expected = kDatasheetColumns;
  expected.push_back("Rating");
  EXPECT_EQ(raw->Columns("Pump"), expected);
  EXPECT_EQ(raw->Columns("_SavedPump"), expected);
  EXPECT_EQ(Count("DSFieldInfo WHERE FieldName = 'Size'"), "0");
}

TEST_F(DefinitionsTest, UpdatingAFieldChangesEverythingButItsName) {
  AddDatasheet("Pump", "Equipment");
  ASSERT_TRUE(ledgery->DBAddField("Pump", "Size", cFieldInfo()));
  cFieldInfo changed;
  // The record's name must not rename the field. The field is found by the argument "SIZE", in any
  // letter case, and stays Size in the table.
  changed.SetFieldName("Other");
  changed.SetLabel("Nominal size");
  changed.SetRequiredField(false);
  changed.SetPrecision(2);
  changed.SetShapeID(17);
  changed.SetControlType(dsDropdown);
  ASSERT_TRUE(ledgery->DBUpdateFieldInfo("Pump", "SIZE", changed));
  EXPECT_EQ(raw->Rows("SELECT FieldName, Label, RequiredField, Precision, ShapeID, ControlType FROM DSFieldInfo "
                      "WHERE FieldName <> 'Tag'"),
            (Rows{{"Size", "Nominal size", "0", "2", "17", "101"}}));
}

// Asks whether a name could be used without keeping a column or a definition for it.
TEST_F(DefinitionsTest, ValidatingAFieldNameLeavesNoTrace) {
  AddDatasheet("Pump", "Equipment");
  ole::ErrorNumber code = 0;
  EXPECT_TRUE(ledgery->DBValidateFieldName("Pump", ole::Variant("Size"), code));
  EXPECT_EQ(code, 0);
  // The clash with Tag is found despite the letter case. The code 3380 tells the caller that the
  // column already exists.
  EXPECT_FALSE(ledgery->DBValidateFieldName("Pump", ole::Variant("TAG"), code));
  EXPECT_EQ(code, 3380);
  EXPECT_EQ(raw->Columns("Pump"), kDatasheetColumns);
  // The one definition left is that of Tag.
  EXPECT_EQ(Count("DSFieldInfo"), "1");
}

TEST_F(DefinitionsTest, FieldDefinitionsReadBackWithCurrentListDelimiters) {
  AddDatasheet("Pump", "Equipment");
  // The values go in by position, so their order has to match the columns of DSFieldInfo. The list
  // is written with semicolons here and is expected back with \x03 between its entries.
  raw->Exec("INSERT INTO DSFieldInfo VALUES ('Pump', 'Size', 101, '2;4;6', -1, 'Length', 'mm', 'in', 2, 'None', "
            "'None', -1, 0, -1, '4', 'Size', 2, 12), ('Pump', 'Note', 100, NULL, 0, 'Unitless', 'None', 'None', "
            "0, 'None', 'None', 0, 0, 0, '', 'Note', 0, -1)");
  cFieldsPtr fields;
  ASSERT_TRUE(ledgery->DBGetFieldInfo("PUMP", fields));
  ASSERT_EQ(fields->Count(), 3);
  const cFieldInfoPtr size = fields->Item("size");
  EXPECT_EQ(size->ControlList(), "2\x03" "4\x03" "6");
  EXPECT_EQ(size->StoredUnit(), "mm");
  EXPECT_EQ(size->DisplayUnit(), "in");
  EXPECT_EQ(size->Precision(), 2);
  EXPECT_TRUE(size->TagMember());
  EXPECT_EQ(size->ControlType(), dsDropdown);
  // A NULL list reads back as one space, not as an empty text.
  EXPECT_EQ(fields->Item("Note")->ControlList(), " ");

  // A NULL label, unlike a NULL list, makes the whole read fail, and it does so with false instead
  // of an error.
  raw->Exec("UPDATE DSFieldInfo SET Label = NULL WHERE FieldName = 'Note'");
  EXPECT_FALSE(ledgery->DBGetFieldInfo("Pump", fields));
}

TEST_F(DefinitionsTest, FieldListsFollowTheirFilter) {
  // Type 6 marks Info as the project information, and the complete list below must leave out its
  // field Title.
  raw->Exec("INSERT INTO KSProjectFiles VALUES ('Info.kxd', 'Info', 6, 0)");
  // The last three values are Quickdata, TagMember and TabStop. So b is quick data and a tab stop,
  // A is a tag member and c is a tab stop, which gives the expected lists below.
  for (const char* row : {"('Pump', 'b', -1, 0, -1)", "('Pump', 'A', 0, -1, 0)", "('Pump', 'c', 0, 0, -1)",
                          "('Valve', 'a', 0, 0, 0)", "('Valve', 'D', 0, 0, 0)", "('Info', 'Title', 0, 0, 0)"})
    raw->Exec(std::string("INSERT INTO DSFieldInfo (DatasheetName, FieldName, Quickdata, TagMember, TabStop) "
                          "VALUES ") + row);
  // Names are sorted without regard to letter case. The complete list spans the datasheets and
  // merges names that differ in case alone: A, b and c of Pump with a and D of Valve make four
  // names.
  const std::pair<std::int32_t, Names> expected[] = {
      {dbAll, {"A", "b", "c"}}, {dbQuickData, {"b"}}, {dbTagMembers, {"A"}}, {dbTabStop, {"b", "c"}},
      {dbComplete, {"A", "b", "c", "D"}}};
  for (const auto& [filter, names] : expected) {
    ole::CollectionPtr list;
    ASSERT_TRUE(ledgery->DBGetFieldList(filter, "Pump", list)) << filter;
    Names got = Texts(list);
    if (filter == dbComplete) {
      // The size is asserted first, because the next line writes to element 0.
      ASSERT_EQ(got.size(), 4u);
      got[0] = "A";  // one of "A" and "a", whichever came first
    }
    EXPECT_EQ(got, names) << filter;
  }
  ole::CollectionPtr list;
  // An unknown filter is refused with false.
  EXPECT_FALSE(ledgery->DBGetFieldList(9, "Pump", list));
}

TEST_F(DefinitionsTest, CategoriesLiveInTheDatasheetRowsAndTheirPlaceholders) {
  AddDatasheet("Pump", "Equipment");
  // A category new to the model gets one placeholder row, however often it is asked.
  ASSERT_TRUE(ledgery->DBUpdateCategory("", "Instruments"));
  // An empty datasheet name means that just the category is wanted, and the repeated call must not
  // add a second row.
  ASSERT_TRUE(ledgery->DBUpdateCategory("", "Instruments"));
  EXPECT_EQ(Count("DSInfo WHERE Category = 'Instruments'"), "1");
  ole::CollectionPtr categories;
  ASSERT_TRUE(ledgery->DBGetCategoryList(categories));
  EXPECT_EQ(Texts(categories), (Names{"Equipment", "Instruments"}));

  // Moving into a category with only its placeholder replaces the placeholder.
  ASSERT_TRUE(ledgery->DBUpdateCategory("Pump", "Instruments"));
  // Equipment is gone too: a category exists through its rows, and Pump was the last one in it.
  EXPECT_EQ(raw->Rows("SELECT DatasheetName, Category FROM DSInfo"), (Rows{{"Pump", "Instruments"}}));
  // Moving into a category that does not exist gives it a placeholder and the row.
  ASSERT_TRUE(ledgery->DBUpdateCategory("Pump", "Piping"));
  // The placeholder has a NULL name, shown here as '-' so that it sorts before Pump.
  EXPECT_EQ(raw->Rows("SELECT ifnull(DatasheetName, '-'), Category FROM DSInfo ORDER BY 1"),
            (Rows{{"-", "Piping"}, {"Pump", "Piping"}}));
  ole::CollectionPtr datasheets;
  ASSERT_TRUE(ledgery->DBGetDSByCat("piping", datasheets));
  EXPECT_EQ(Texts(datasheets), Names{"Pump"});
}

TEST_F(DefinitionsTest, OnlyCategoriesWithoutDatasheetsAreDeleted) {
  AddDatasheet("Pump", "Equipment");
  ASSERT_TRUE(ledgery->DBUpdateCategory("", "Empty"));
  auto both = std::make_shared<ole::Collection>();
  both->Add(ole::Variant("Empty"));
  both->Add(ole::Variant("Equipment"));
  // One category still in use refuses the whole list, so the empty one stays as well. The two rows
  // are Pump and the placeholder.
  EXPECT_FALSE(ledgery->DBDeleteCategories(*both));
  EXPECT_EQ(Count("DSInfo"), "2");
  auto empty = std::make_shared<ole::Collection>();
  empty->Add(ole::Variant("Empty"));
  // A category that does not exist does not make the deletion fail.
  empty->Add(ole::Variant("Unknown"));
  ASSERT_TRUE(ledgery->DBDeleteCategories(*empty));
  EXPECT_EQ(raw->Rows("SELECT DatasheetName FROM DSInfo"), Rows{{"Pump"}});
}

TEST_F(DefinitionsTest, NamesWithQuotesAndBracketsWorkEverywhere) {
  // The names hold the characters that end a quoted name or text in SQL: double quote, bracket and
  // single quote. A statement that pastes a name in without quoting breaks on them.
  const std::string datasheet = "Pump \"A\" [1]] 'x'";
  const std::string field = "Size ] \"in\" [";
  AddDatasheet(datasheet, "O'Brien's");
  ASSERT_TRUE(ledgery->DBAddField(datasheet, field, cFieldInfo()));
  ASSERT_TRUE(raw->HasTable(datasheet));
  ASSERT_TRUE(raw->HasTable("_Saved" + datasheet));
  AddRow(datasheet, "{G}", "A'1.kxd", "P-1");
  ASSERT_TRUE(ledgery->DBCommitCurrent("A'1.kxd"));
  // Deleting the row behind the library's back makes the next call prove that the snapshot brings
  // it back under these names.
  raw->Exec("DELETE FROM " + dao::Sql::QuoteName(datasheet));
  ASSERT_TRUE(ledgery->DBUpdateCurrent("A'1.kxd"));
  EXPECT_EQ(RowsOf(datasheet, "A'1.kxd"), Names{"{G}"});
  ole::ErrorNumber code = 0;
  // False is the right answer here, since the field exists. The code 3380 shows that it was
  // recognised and not rejected as bad syntax.
  EXPECT_FALSE(ledgery->DBValidateFieldName(datasheet, ole::Variant(field), code));
  EXPECT_EQ(code, 3380);
  ASSERT_TRUE(ledgery->DBDeleteField(datasheet, field));
  EXPECT_EQ(raw->Columns("_Saved" + datasheet), kDatasheetColumns);
  ole::CollectionPtr datasheets;
  ASSERT_TRUE(ledgery->DBGetDSByCat("O'Brien's", datasheets));
  EXPECT_EQ(Texts(datasheets), Names{datasheet});
}

}  // namespace
}  // namespace ledgery::test

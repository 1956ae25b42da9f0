/*
 * Checks the translation from the engine's SQL dialect to SQLite's, first as text and then by its
 * effects on a real database. The first two tests call Dialect::Rewrite directly and compare
 * strings, so they need no database. The fixture tests send the same kinds of statements through
 * Execute and OpenRecordset and look at types, case-insensitive comparison, Null handling and
 * copied tables. Each fixture test starts from a newly created ds table, which the make-table
 * tests also use as their source. Where the stored form matters, a raw connection reads the file
 * without the layer's conversions.
 */
#include <gtest/gtest.h>

#include "Dao/Dialect.h"
#include "Dao/EngineError.h"
#include "DaoTest.h"

namespace {

using dao::Sql;
using daotest::DaoTest;
using daotest::ErrorOf;

// COLLATE NOCASE has to land right after the type and its length, ahead of constraints: TEXT(50)
// CONSTRAINT becomes TEXT(50) COLLATE NOCASE CONSTRAINT. Columns of other types, or with no type,
// pass through unchanged.
TEST(DaoDialect, AddsNoCaseToTextColumnsAndWritesBooleans) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Three cases carry their own reason. MEMO becomes TEXT because SQLite gives an unknown type
  // name numeric affinity, which would turn '007' into 7. A column that already names a collation
  // keeps it. True is written as (-1) in parentheses because n-true would otherwise become n--1,
  // and two dashes start an SQL comment. The last case shows that quoted text, quoted names and
  // comments are not searched for True or False.
  const Case cases[] = {
      {"CREATE TABLE \"ds\" (_RecordID TEXT(50) CONSTRAINT RecIndex PRIMARY KEY, _Counter LONG, "
       "_TagOverride BIT, \"Tag\" TEXT (255))",
       "CREATE TABLE \"ds\" (_RecordID TEXT(50) COLLATE NOCASE CONSTRAINT RecIndex PRIMARY KEY, "
       "_Counter LONG, _TagOverride BIT, \"Tag\" TEXT (255) COLLATE NOCASE)"},
      {"ALTER TABLE \"t\" ADD COLUMN \"f\" TEXT(255)",
       "ALTER TABLE \"t\" ADD COLUMN \"f\" TEXT(255) COLLATE NOCASE"},
      {"alter table t add f memo", "alter table t add f TEXT COLLATE NOCASE"},
      {"ALTER TABLE main.\"t\" ADD f CHAR(3)",
       "ALTER TABLE main.\"t\" ADD f CHAR(3) COLLATE NOCASE"},
      {"CREATE TABLE IF NOT EXISTS main.t (a TEXT)",
       "CREATE TABLE IF NOT EXISTS main.t (a TEXT COLLATE NOCASE)"},
      {"CREATE TABLE t (a VARCHAR(10) NOT NULL DEFAULT 'x', b DOUBLE, CHECK (a <> ''))",
       "CREATE TABLE t (a VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT 'x', b DOUBLE, CHECK (a <> "
       "''))"},
      {"CREATE TABLE t (a TEXT COLLATE BINARY, b)", "CREATE TABLE t (a TEXT COLLATE BINARY, b)"},
      {"UPDATE DSFieldInfo SET TabStop = False WHERE Quickdata = TRUE AND n-true > 0",
       "UPDATE DSFieldInfo SET TabStop = 0 WHERE Quickdata = (-1) AND n-(-1) > 0"},
      {"SELECT 'True', \"True\", [False] FROM t -- True",
       "SELECT 'True', \"True\", [False] FROM t -- True"},
  };
  for (const Case& c : cases) {
    // Statements that make a table from a column list are still plain rewrites, so IsMakeTable
    // stays false even for CREATE TABLE.
    const auto r = dao::Dialect::Rewrite(c.in);
    EXPECT_FALSE(r.IsMakeTable()) << c.in;
    EXPECT_EQ(r.sql, c.out);
  }
}

// Both spellings, SELECT INTO and CREATE TABLE AS, yield the new name and the source name
// separately, because the new table's definition is taken from the source before rows are copied.
TEST(DaoDialect, MakeTableFormsBecomeACopyOfOneTable) {
  // The bracketed name holds a double quote. newTable carries the bare name _Saved"x, while the
  // INSERT text has to double the quote inside its own quotes: "_Saved""x".
  const auto into =
      dao::Dialect::Rewrite("SELECT * INTO [_Saved\"x] FROM \"ds\" WHERE _RecordID='X'");
  ASSERT_TRUE(into.IsMakeTable());
  EXPECT_EQ(into.newTable, "_Saved\"x");
  EXPECT_EQ(into.sourceTable, "ds");
  EXPECT_EQ(into.sql, "INSERT INTO \"_Saved\"\"x\" SELECT * FROM \"ds\" WHERE _RecordID='X'");
  const auto as = dao::Dialect::Rewrite("CREATE TABLE n AS SELECT * FROM o");
  ASSERT_TRUE(as.IsMakeTable());
  EXPECT_EQ(as.newTable, "n");
  EXPECT_EQ(as.sourceTable, "o");
  // Only SELECT * from a single table is accepted. A column list, a second table or a join leaves
  // no one definition that could be copied as it stands, so these raise kNotSupported rather than
  // produce an approximate table.
  for (const char* refused : {"SELECT a INTO n FROM o", "CREATE TABLE n AS SELECT a FROM o",
                              "SELECT * INTO n FROM a, b", "SELECT * INTO n FROM a JOIN b ON 1"}) {
    EXPECT_EQ(ErrorOf([&] { dao::Dialect::Rewrite(refused); }).Number(), dao::err::kNotSupported)
        << refused;
  }
}

// Gives each test an empty ds table with a column for each declared type under test. Derived
// fixtures inherit the same table.
class DaoColumnTypes : public DaoTest {
 protected:
  void SetUp() override {
    db_ = NewDatabase();
    db_->Execute(
        "CREATE TABLE [ds] ( _RecordID TEXT(50) CONSTRAINT RecIndex PRIMARY KEY, "
        "_DocumentName TEXT(255), _ComponentStatus LONG, _TagOverride BIT, _Precision SHORT, "
        "_Factor DOUBLE, _Ratio SINGLE, _Notes MEMO, [Tag] TEXT(255) )");
  }
  // Sets the key and Tag only, so the other columns of the row are Null until a test updates them.
  void Insert(const char* id, const char* tag) {
    db_->Execute(
        Sql("INSERT INTO ds (_RecordID, Tag) VALUES (").Value(id).Add(", ").Value(tag).Add(")"));
  }
  dao::DatabasePtr db_;
};

// SQLite keeps 2, 3 and True alike as integers, so the column's declared type is what tells Long,
// Integer and Boolean apart on reading.
TEST_F(DaoColumnTypes, ValuesReadBackAsTheDeclaredTypes) {
  db_->Execute("INSERT INTO ds VALUES ('{1}', 'Drawing.kxd', 2, True, 3, 1.5, 0.25, '007', '')");
  auto rs = db_->OpenRecordset("SELECT * FROM ds");
  struct Expect {
    const char* column;
    ole::VarType type;
    const char* text;
  };
  // '007' in the MEMO column must keep its zeros, and the empty Tag must come back as a string
  // rather than Null.
  const Expect expected[] = {
      {"_RecordID", ole::vtString, "{1}"},      {"_ComponentStatus", ole::vtLong, "2"},
      {"_TagOverride", ole::vtBoolean, "True"}, {"_Precision", ole::vtInteger, "3"},
      {"_Factor", ole::vtDouble, "1.5"},        {"_Ratio", ole::vtSingle, "0.25"},
      {"_Notes", ole::vtString, "007"},         {"Tag", ole::vtString, ""},
  };
  for (const Expect& e : expected) {
    const ole::Variant v = rs->Fields(e.column).Value();
    EXPECT_EQ(v.Type(), e.type) << e.column;
    EXPECT_EQ(v.ToText(), e.text) << e.column;
  }
  // The same Boolean gives "True" as text and -1 as a number, which matches the (-1) that the
  // rewrite puts into statements.
  EXPECT_EQ(rs->Fields("_TagOverride").Value().ToInt32(), -1);
}

// A field says it keeps text when SQLite's affinity for its declared type is
// text (and never for a column that would turn "2.50" into a number).
TEST_F(DaoColumnTypes, KeepsTextIsTrueExactlyForColumnsThatStoreTextAsWritten) {
  // POINTINTEXT contains both INT and TEXT. SQLite tests for INT first, so the column has integer
  // affinity and '2.50' is stored as the number 2.5. BLOB and the untyped column convert nothing,
  // but their affinity is not text either.
  db_->Execute(
      "CREATE TABLE kinds (a TEXT(255), b VARCHAR(20), c LONG, d DOUBLE, e POINTINTEXT, f BLOB, g)");
  db_->Execute("INSERT INTO kinds VALUES ('2.50', '2.50', '2.50', '2.50', '2.50', '2.50', '2.50')");
  auto rs = db_->OpenRecordset("SELECT * FROM kinds");
  for (int i = 0; i < rs->Fields().Count(); ++i) {
    const dao::Field& field = rs->Fields(i);
    // The check runs one way: KeepsText implies the text came back as written. The reverse is not
    // asserted, since SQLite also stores the string unchanged in f and g, where KeepsText is
    // false.
    const bool asWritten = field.Value().Type() == ole::vtString && field.Value().ToText() == "2.50";
    EXPECT_EQ(field.KeepsText(), field.Name() == "a" || field.Name() == "b") << field.Name();
    if (field.KeepsText()) {
      EXPECT_TRUE(asWritten) << field.Name();
    }
  }
}

// True written in the statement and false passed through Value must meet the same stored form, or
// a row written one way could not be found the other way.
TEST_F(DaoColumnTypes, BooleansAreMinusOneAndZeroInStatementsAndValues) {
  Insert("a", "A");
  Insert("b", "B");
  db_->Execute("UPDATE ds SET _TagOverride = True WHERE _RecordID = 'a'");
  db_->Execute(Sql("UPDATE ds SET _TagOverride = ").Value(false).Add(" WHERE _RecordID = 'b'"));
  EXPECT_EQ(Column(*db_, Sql("SELECT _RecordID FROM ds WHERE _TagOverride = True")),
            std::vector<std::string>{"a"});
  EXPECT_EQ(Column(*db_, Sql("SELECT _RecordID FROM ds WHERE _TagOverride = ").Value(false)),
            std::vector<std::string>{"b"});
  // Read outside the layer, the column shows the stored numbers themselves: -1 for True and 0 for
  // False.
  daotest::RawDatabase raw(db_->Name());
  EXPECT_EQ(raw.Column("SELECT _TagOverride FROM ds ORDER BY _RecordID"),
            (std::vector<std::string>{"-1", "0"}));
}

// The five tags differ by case in pairs that a binary comparison would order, count and match
// differently.
TEST_F(DaoColumnTypes, TextComparesIgnoringCaseInEqualityDistinctAndOrder) {
  for (const auto& [id, tag] :
       {std::pair{"1", "P-9"}, {"2", "p-2"}, {"3", "P-10"}, {"4", "pump"}, {"5", "PUMP"}}) {
    Insert(id, tag);
  }
  // Ignoring case, the third character decides: 1, 2, 9. A binary order would put p-2 last,
  // because lower-case letters follow upper-case ones.
  EXPECT_EQ(Column(*db_, Sql("SELECT Tag FROM ds WHERE Tag LIKE 'P-%' ORDER BY Tag, _RecordID")),
            (std::vector<std::string>{"P-10", "p-2", "P-9"}));
  EXPECT_EQ(
      Column(*db_, Sql("SELECT _RecordID FROM ds WHERE Tag = ").Value("Pump").Add(" ORDER BY 1")),
      (std::vector<std::string>{"4", "5"}));
  // Five rows give four values, because pump and PUMP count as one.
  EXPECT_EQ(
      Column(*db_, Sql("SELECT DISTINCT Tag FROM ds WHERE Tag IS NOT NULL ORDER BY Tag")).size(),
      4u);
  EXPECT_EQ(Column(*db_, Sql("SELECT MAX(Tag) FROM ds")).front().substr(0, 1), "p");
  // A column added later, and a key, ignore case as well.
  db_->Execute("ALTER TABLE ds ADD COLUMN [Service] TEXT(255)");
  db_->Execute("UPDATE ds SET Service = 'Water' WHERE _RecordID = '1'");
  EXPECT_EQ(Column(*db_, Sql("SELECT _RecordID FROM ds WHERE Service = 'WATER'")),
            std::vector<std::string>{"1"});
  // The first insert succeeds and the second collides with it, as the key column is TEXT and so
  // takes NOCASE too.
  EXPECT_EQ(ErrorOf([&] {
              Insert("{ABC}", "x");
              Insert("{abc}", "y");
            }).Number(),
            dao::err::kDuplicateKey);
}

// One row gets empty text and the other omits Tag, so each condition must find exactly one of
// them.
TEST_F(DaoColumnTypes, EmptyTextStaysApartFromNull) {
  Insert("empty", "");
  db_->Execute("INSERT INTO ds (_RecordID) VALUES ('null')");
  // Table and field names are looked up without regard to case: DS finds ds, and tag finds Tag.
  auto tabledef = db_->TableDefs("DS");
  tabledef->Fields("tag").SetAllowZeroLength(true);
  EXPECT_TRUE(tabledef->Fields("Tag").AllowZeroLength());
  EXPECT_FALSE(tabledef->Fields("_ComponentStatus").AllowZeroLength());
  EXPECT_EQ(Column(*db_, Sql("SELECT _RecordID FROM ds WHERE Tag = ''")),
            std::vector<std::string>{"empty"});
  EXPECT_EQ(Column(*db_, Sql("SELECT _RecordID FROM ds WHERE Tag IS NULL")),
            std::vector<std::string>{"null"});
  // Ordered by key, 'empty' comes before 'null', so the first row holds the empty string and the
  // second the Null.
  auto rs = db_->OpenRecordset(Sql("SELECT Tag FROM ds ORDER BY _RecordID"));
  EXPECT_TRUE(rs->Fields(0).Value().IsString());
  rs->MoveNext();
  EXPECT_TRUE(rs->Fields(0).Value().IsNull());
  // Writing empty text over Null is a change.
  db_->Execute(Sql("UPDATE ds SET Tag = ").Value("").Add(" WHERE _RecordID = 'null'"));
  EXPECT_TRUE(Column(*db_, Sql("SELECT _RecordID FROM ds WHERE Tag IS NULL")).empty());
}

// Setting the property to true on a text column is accepted, as the test before shows. False is an
// error instead of being silently ignored, because empty text is stored regardless.
TEST_F(DaoColumnTypes, AllowZeroLengthIsOnlyForTextColumnsAndCannotBeRefused) {
  auto tabledef = db_->TableDefs("ds");
  // This fixture's table has no _Counter column, so the look-up itself fails.
  EXPECT_EQ(ErrorOf([&] { tabledef->Fields("_Counter"); }).Number(), dao::err::kItemNotFound);
  EXPECT_EQ(
      ErrorOf([&] { tabledef->Fields("_ComponentStatus").SetAllowZeroLength(true); }).Number(),
      dao::err::kInvalidOperation);
  EXPECT_EQ(ErrorOf([&] { tabledef->Fields("Tag").SetAllowZeroLength(false); }).Number(),
            dao::err::kInvalidOperation);
  // A field reached through a table definition describes a column and has no row behind it, so
  // reading a value raises.
  EXPECT_EQ(ErrorOf([&] { tabledef->Fields("Tag").Value(); }).Number(),
            dao::err::kInvalidOperation);
}

// A computed column has no declared type to go by, so its type follows from the value itself.
TEST_F(DaoColumnTypes, ComputedColumnsTakeTheStoredValuesType) {
  // An aggregate over no rows still returns one row holding Null, so the field can be read without
  // testing Eof.
  EXPECT_TRUE(
      db_->OpenRecordset("SELECT MAX(_ComponentStatus) FROM ds")->Fields(0).Value().IsNull());
  Insert("a", "A");
  db_->Execute("UPDATE ds SET _ComponentStatus = 7");
  // Taken by value because the recordset is a temporary that ends with this statement.
  const ole::Variant max =
      db_->OpenRecordset("SELECT MAX(_ComponentStatus) FROM ds")->Fields(0).Value();
  EXPECT_EQ(max.Type(), ole::vtLong);
  EXPECT_EQ(max.ToInt32(), 7);
  // 5000000000 exceeds 2147483647, the largest 32-bit Long, so it comes back as a Double.
  EXPECT_EQ(db_->OpenRecordset("SELECT 5000000000")->Fields(0).Value().Type(), ole::vtDouble);
}

// Adds nothing of its own: ds with its key, types and collation is the table to copy.
class DaoMakeTable : public DaoColumnTypes {};

// SQLite's own CREATE TABLE AS keeps neither the primary key nor the collation nor the declared
// types, so the checks after the copy cover each of these.
TEST_F(DaoMakeTable, CopiesTheDefinitionAndTheChosenRows) {
  Insert("{1}", "P-1");
  // There is no WHERE because {1} is still the only row. Inserting {2} earlier would change both.
  db_->Execute("UPDATE ds SET _DocumentName = 'A.kxd', _TagOverride = True");
  Insert("{2}", "P-2");
  db_->Execute("UPDATE ds SET _DocumentName = 'B.kxd' WHERE _RecordID = '{2}'");

  // The name contains both a double quote and a closing bracket, so Name must quote it in a way
  // that survives both.
  db_->Execute(Sql("SELECT * INTO ").Name("_Saved\"ds]").Add(" FROM [ds]"));
  db_->Execute(Sql("SELECT * INTO Empty FROM ds WHERE _RecordID = 'X'"));
  // 'b.KXD' selects the row holding 'B.kxd', so only {2} is copied.
  db_->Execute(
      Sql("CREATE TABLE OneDoc AS SELECT * FROM ds WHERE _DocumentName = ").Value("b.KXD"));

  EXPECT_EQ(Column(*db_, Sql("SELECT _RecordID FROM \"_Saved\"\"ds]\" ORDER BY 1")),
            (std::vector<std::string>{"{1}", "{2}"}));
  EXPECT_TRUE(Column(*db_, Sql("SELECT _RecordID FROM Empty")).empty());
  EXPECT_EQ(Column(*db_, Sql("SELECT _RecordID FROM OneDoc")), std::vector<std::string>{"{2}"});
  // Same columns and types, NOCASE and the key.
  auto copy = db_->TableDefs("_Saved\"ds]");
  EXPECT_EQ(copy->Fields().Count(), db_->TableDefs("ds")->Fields().Count());
  auto rs = db_->OpenRecordset(Sql("SELECT * FROM \"_Saved\"\"ds]\" WHERE _RecordID = '{1}'"));
  EXPECT_EQ(rs->Fields("_TagOverride").Value().Type(), ole::vtBoolean);
  // The copied row already has key {2}, so this insert fails only if the key came along with the
  // columns.
  EXPECT_EQ(
      ErrorOf([&] { db_->Execute("INSERT INTO OneDoc (_RecordID) VALUES ('{2}')"); }).Number(),
      dao::err::kDuplicateKey);
  db_->Execute("INSERT INTO Empty (_RecordID, Tag) VALUES ('{3}', 'Mixed')");
  EXPECT_EQ(Column(*db_, Sql("SELECT _RecordID FROM Empty WHERE Tag = 'MIXED'")),
            std::vector<std::string>{"{3}"});
}

// Three failures at different points: the target exists, the source is missing, and the row
// selection is wrong.
TEST_F(DaoMakeTable, FailsWholeAndLeavesNoTable) {
  Insert("{1}", "P-1");
  db_->Execute("CREATE TABLE Existing (x TEXT)");
  db_->Execute("INSERT INTO Existing VALUES ('kept')");
  EXPECT_EQ(ErrorOf([&] { db_->Execute("SELECT * INTO Existing FROM ds"); }).Number(),
            dao::err::kTableExists);
  // The existing table must keep its row, so the name conflict may not replace or empty it.
  EXPECT_EQ(Column(*db_, Sql("SELECT x FROM Existing")), std::vector<std::string>{"kept"});
  EXPECT_EQ(ErrorOf([&] { db_->Execute("SELECT * INTO Copy FROM Missing"); }).Number(),
            dao::err::kNoSuchTable);
  // The copy's rows fail after its table was made: the table goes too.
  EXPECT_EQ(
      ErrorOf([&] { db_->Execute("SELECT * INTO Copy FROM ds WHERE NoSuchColumn = 1"); }).Number(),
      dao::err::kTooFewParameters);
  // One look-up covers both failed copies, since each named Copy as its target.
  EXPECT_EQ(ErrorOf([&] { db_->TableDefs("Copy"); }).Number(), dao::err::kItemNotFound);
}

}  // namespace

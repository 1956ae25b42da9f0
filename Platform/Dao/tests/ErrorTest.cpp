/*
 * Checks that failures reach the caller as engine error numbers, with a description and a source.
 * One test runs a table of bad statements against a small DSInfo table, and the others cover
 * look-ups of absent items and use of a closed database. ErrorOf runs each failing call and hands
 * back the error to inspect. The statements share one database, so each must fail without leaving
 * a change for the next.
 */
#include <gtest/gtest.h>

#include "Dao/EngineError.h"
#include "DaoTest.h"

namespace {

using dao::Sql;
using daotest::DaoTest;
using daotest::ErrorOf;

// The single row, the text key and the NOT NULL column are there to be violated: each gives one of
// the statements something to collide with.
class DaoErrors : public DaoTest {
 protected:
  void SetUp() override {
    db_ = NewDatabase();
    db_->Execute(
        "CREATE TABLE DSInfo (DatasheetName TEXT(255) PRIMARY KEY, Category TEXT(255) NOT NULL)");
    db_->Execute("INSERT INTO DSInfo VALUES ('Valves', 'Piping')");
  }
  dao::DatabasePtr db_;
};

TEST_F(DaoErrors, StatementFailuresCarryTheEngineNumberAndSqliteMessage) {
  struct Case {
    const char* sql;
    bool query;  // opened as a recordset rather than executed
    ole::ErrorNumber number;
    const char* message;  // how SQLite's description starts
  };
  // The names and values differ by case on purpose. 'VALVES' collides with the key 'Valves',
  // category with Category, and dsinfo with DSInfo. The last two cases are valid SQL sent to the
  // wrong call: a SELECT to Execute and a DELETE to OpenRecordset.
  const Case cases[] = {
      {"SELECT * FROM Nope", true, dao::err::kNoSuchTable, "no such table: Nope"},
      {"DELETE FROM Nope", false, dao::err::kNoSuchTable, "no such table: Nope"},
      {"SELECT Nope FROM DSInfo", true, dao::err::kTooFewParameters, "no such column: Nope"},
      {"UPDATE DSInfo SET Nope = 1", false, dao::err::kTooFewParameters, "no such column: Nope"},
      // A quoted name is a name, never the text of itself.
      {"SELECT \"Nope\" FROM DSInfo", true, dao::err::kTooFewParameters, "no such column: Nope"},
      {"UPDATE DSInfo SET Category = \"Nope\"", false, dao::err::kTooFewParameters,
       "no such column: Nope"},
      {"ALTER TABLE DSInfo ADD COLUMN category TEXT(255)", false, dao::err::kDuplicateColumn,
       "duplicate column name: category"},
      {"ALTER TABLE DSInfo DROP COLUMN Nope", false, dao::err::kTooFewParameters, "no such column"},
      {"INSERT INTO DSInfo VALUES ('VALVES', 'x')", false, dao::err::kDuplicateKey,
       "UNIQUE constraint failed"},
      {"INSERT INTO DSInfo (DatasheetName) VALUES ('Pumps')", false, dao::err::kNullNotAllowed,
       "NOT NULL constraint failed"},
      {"CREATE TABLE dsinfo (x TEXT)", false, dao::err::kTableExists,
       "table dsinfo already exists"},
      {"SELEC * FROM DSInfo", true, dao::err::kSyntaxError, "near \"SELEC\": syntax error"},
      {"SELECT * FROM DSInfo WHERE", true, dao::err::kSyntaxError, "incomplete input"},
      {"SELECT * FROM DSInfo", false, dao::err::kCannotExecuteSelect, "Cannot execute"},
      {"DELETE FROM DSInfo", true, dao::err::kInvalidOperation, "A recordset opens"},
  };
  for (const Case& c : cases) {
    const auto e = ErrorOf([&] {
      // The flag chooses the entry point, since the same text can be right for one call and an
      // error for the other.
      if (c.query) {
        db_->OpenRecordset(c.sql);
      } else {
        db_->Execute(c.sql);
      }
    });
    EXPECT_EQ(e.Number(), c.number) << c.sql;
    // Searching backwards from position 0 can match only at the start, so the rest of the message
    // may vary.
    EXPECT_EQ(e.Description().rfind(c.message, 0), 0u) << c.sql << ": " << e.Description();
    EXPECT_EQ(e.Source(), "Dao.Database") << c.sql;
  }
  // None of them changed anything.
  EXPECT_EQ(Column(*db_, Sql("SELECT DatasheetName || '/' || Category FROM DSInfo")),
            std::vector<std::string>{"Valves/Piping"});
}

TEST_F(DaoErrors, LookUpsOfAbsentItemsRaise3265) {
  EXPECT_EQ(ErrorOf([&] { db_->TableDefs("_SavedValves"); }).Number(), dao::err::kItemNotFound);
  // A look-up ignores case but returns the name as it was declared.
  EXPECT_EQ(db_->TableDefs("dsinfo")->Name(), "DSInfo");
  EXPECT_EQ(ErrorOf([&] { db_->TableDefs("DSInfo")->Fields("Nope"); }).Number(),
            dao::err::kItemNotFound);
  dao::DBEngine engine;
  EXPECT_EQ(ErrorOf([&] { engine.Workspaces(1); }).Number(), dao::err::kItemNotFound);
  // Index 0 gives the same workspace on each call, so transactions begun through one call can be
  // ended through another.
  EXPECT_EQ(engine.Workspaces(0), engine.Workspaces(0));
}

TEST_F(DaoErrors, MembersOfAClosedDatabaseRaise3420) {
  db_->Execute("DELETE FROM DSInfo", dao::dbFailOnError);
  // An option value that Execute does not accept is refused while the database is still open,
  // separately from the closed-object errors below.
  EXPECT_EQ(ErrorOf([&] { db_->Execute("DELETE FROM DSInfo", 64); }).Number(),
            dao::err::kInvalidArgument);
  db_->Close();
  // Closing twice is allowed: this call is outside ErrorOf, so an error here would fail the test.
  db_->Close();
  EXPECT_EQ(ErrorOf([&] { db_->Execute("DELETE FROM DSInfo"); }).Number(), dao::err::kObjectClosed);
  EXPECT_EQ(ErrorOf([&] { db_->OpenRecordset("DSInfo"); }).Number(), dao::err::kObjectClosed);
  EXPECT_EQ(ErrorOf([&] { db_->TableDefs("DSInfo"); }).Number(), dao::err::kObjectClosed);
}

}  // namespace

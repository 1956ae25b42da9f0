/*
 * Runs transactions on a workspace and checks that they cover the databases open in it, table
 * changes as well as rows. The fixture opens one file with two tables, and a helper spreads a
 * series of changes over two database objects on that file. Tests then commit, roll back or close
 * the workspace, and look at the result through the open objects or, once the engine has ended,
 * through a raw connection that sees only what reached the file. The remaining cases cover calls
 * out of order and a transaction that ended without the workspace.
 */
#include <gtest/gtest.h>

#include "Dao/EngineError.h"
#include "Dao/Workspace.h"
#include "DaoTest.h"

namespace {

using dao::Sql;
using daotest::DaoTest;
using daotest::ErrorOf;

class DaoTransaction : public DaoTest {
 protected:
  void SetUp() override {
    path_ = NewFile();
    db_ = Open(path_);
    db_->Execute("CREATE TABLE DSInfo (DatasheetName TEXT(255), Category TEXT(255))");
    db_->Execute(
        "CREATE TABLE Valves (_RecordID TEXT(50) CONSTRAINT RecIndex PRIMARY KEY, Tag TEXT(255))");
  }

  // A datasheet added the way the project database adds one: a second object
  // on the same file, table and column properties through it, rows through the first.
  void AddDatasheet(const std::string& name) {
    // Opened by the name of the first object, so both work on one connection and see each other's
    // uncommitted changes. The steps below alternate between the two on purpose.
    auto second = Workspace()->OpenDatabase(db_->Name());
    db_->Execute(Sql("CREATE TABLE ")
                     .Name(name)
                     .Add(" (_RecordID TEXT(50) CONSTRAINT RecIndex "
                          "PRIMARY KEY, _MultiLineTag TEXT(255), Tag TEXT(255))"));
    // The table was created through the other object just before, so this lookup fails if an
    // object keeps an outdated list of tables.
    second->TableDefs(name)->Fields("_MultiLineTag").SetAllowZeroLength(true);
    second->Execute(Sql("INSERT INTO DSInfo (DatasheetName, Category) VALUES (")
                        .Value(name)
                        .Add(", 'Valves')"));
    db_->Execute(Sql("SELECT * INTO ").Name("_Saved" + name).Add(" FROM ").Name(name));
    second->Execute("ALTER TABLE Valves ADD COLUMN Size TEXT(255)");
    // Uses the column the other object has just added, still uncommitted.
    db_->Execute("INSERT INTO Valves (_RecordID, Tag, Size) VALUES ('{1}', 'V-1', 'DN50')");
    second->Close();
  }

  // What a fresh engine finds in the file.
  std::vector<std::string> TablesAfterReopen() {
    // The engine must end first: a pending transaction or an open session would otherwise blur
    // what the file really holds. Tests use the fixture's database object only before this call.
    EndEngine();
    daotest::RawDatabase raw(path_);
    return raw.Column("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name");
  }

  std::string path_;
  dao::DatabasePtr db_;
};

TEST_F(DaoTransaction, DdlAndRowsOfTwoObjectsOnOneFileCommitTogether) {
  Workspace()->BeginTrans();
  AddDatasheet("Gate \"Valves\"]");
  Workspace()->CommitTrans();
  // Names sort by byte value, so the underscore of "_Saved" comes after the capital letters.
  EXPECT_EQ(TablesAfterReopen(), (std::vector<std::string>{"DSInfo", "Gate \"Valves\"]", "Valves",
                                                           "_SavedGate \"Valves\"]"}));
  daotest::RawDatabase raw(path_);
  EXPECT_EQ(raw.Value("SELECT DatasheetName FROM DSInfo"), "Gate \"Valves\"]");
  EXPECT_EQ(raw.Value("SELECT Size FROM Valves"), "DN50");
}

TEST_F(DaoTransaction, DdlAndRowsOfTwoObjectsOnOneFileRollBackTogether) {
  // Stored before the transaction begins, so the rollback must leave this row while it removes the
  // datasheet's.
  db_->Execute("INSERT INTO DSInfo (DatasheetName) VALUES ('Before')");
  Workspace()->BeginTrans();
  AddDatasheet("Gate");
  Workspace()->Rollback();
  // Asked through the object that stayed open, which must forget the rolled-back table without
  // being reopened.
  EXPECT_EQ(ErrorOf([&] { db_->TableDefs("Gate"); }).Number(), dao::err::kItemNotFound);
  EXPECT_EQ(TablesAfterReopen(), (std::vector<std::string>{"DSInfo", "Valves"}));
  daotest::RawDatabase raw(path_);
  EXPECT_EQ(raw.Column("SELECT DatasheetName FROM DSInfo"), std::vector<std::string>{"Before"});
  EXPECT_EQ(raw.Column("SELECT name FROM pragma_table_info('Valves')"),
            (std::vector<std::string>{"_RecordID", "Tag"}));
}

TEST_F(DaoTransaction, AFailedStepRollsBackTheStepsBeforeIt) {
  // A trial column add that is always rolled back: 3380 means the column exists.
  for (const char* field : {"tag", "Service"}) {
    Workspace()->BeginTrans();
    int number = 0;
    try {
      // Column names match regardless of case: "tag" collides with Tag, raises, and the insert is
      // skipped. "Service" is new, so both statements succeed and the number stays 0. Either way
      // the rollback leaves the two original columns and no row.
      db_->Execute(Sql("ALTER TABLE Valves ADD COLUMN ").Name(field).Add(" TEXT(255)"));
      db_->Execute(Sql("INSERT INTO DSInfo (DatasheetName) VALUES (").Value(field).Add(")"));
    } catch (const ole::AutomationError& e) {
      number = e.Number();
    }
    Workspace()->Rollback();
    EXPECT_EQ(number, std::string(field) == "tag" ? dao::err::kDuplicateColumn : 0) << field;
  }
  EXPECT_EQ(db_->TableDefs("Valves")->Fields().Count(), 2);
  EXPECT_TRUE(Column(*db_, Sql("SELECT DatasheetName FROM DSInfo")).empty());
}

TEST_F(DaoTransaction, CoversADatabaseOpenedWhileItIsPending) {
  const std::string other = NewFile("Other.mdb");
  Workspace()->BeginTrans();
  db_->Execute("INSERT INTO DSInfo (DatasheetName) VALUES ('a')");
  // Opened after BeginTrans, yet its table must vanish with the rollback, so an open has to join
  // the pending transaction.
  auto late = Open(other);
  late->Execute("CREATE TABLE Late (x TEXT)");
  Workspace()->Rollback();
  EXPECT_EQ(ErrorOf([&] { late->TableDefs("Late"); }).Number(), dao::err::kItemNotFound);
  EXPECT_TRUE(Column(*db_, Sql("SELECT DatasheetName FROM DSInfo")).empty());
}

TEST_F(DaoTransaction, OnePathSpelledTwoWaysIsOneConnection) {
  // Gives the same file with an extra "/./" in its path. The object keeps this spelling as its
  // name, while the connection is found by the file meant.
  const std::string spelled =
      (daotest::fs::path(path_).parent_path() / "." / "Project.mdb").string();
  auto second = Open(spelled);
  EXPECT_EQ(second->Name(), spelled);
  Workspace()->BeginTrans();
  second->Execute("INSERT INTO DSInfo (DatasheetName) VALUES ('seen')");
  // The row is uncommitted, so the first object can see it only if both share one connection.
  EXPECT_EQ(Column(*db_, Sql("SELECT DatasheetName FROM DSInfo")),
            std::vector<std::string>{"seen"});
  Workspace()->Rollback();
  EXPECT_TRUE(Column(*second, Sql("SELECT DatasheetName FROM DSInfo")).empty());
}

TEST_F(DaoTransaction, MisusedTransactionsRaise) {
  EXPECT_EQ(ErrorOf([&] { Workspace()->CommitTrans(); }).Number(), dao::err::kNoTransaction);
  EXPECT_EQ(ErrorOf([&] { Workspace()->Rollback(); }).Number(), dao::err::kNoTransaction);
  Workspace()->BeginTrans();
  EXPECT_EQ(ErrorOf([&] { Workspace()->BeginTrans(); }).Number(), dao::err::kTooManyTransactions);
  // Succeeds because the refused second BeginTrans left the first transaction pending.
  Workspace()->CommitTrans();
  EXPECT_EQ(ErrorOf([&] { Workspace()->CommitTrans(); }).Number(), dao::err::kNoTransaction);
}

TEST_F(DaoTransaction, CommitAfterTheEngineEndedTheTransactionIsNoSuccess) {
  Workspace()->BeginTrans();
  db_->Execute("INSERT INTO DSInfo (DatasheetName) VALUES ('lost')");
  // A statement ending the transaction behind the workspace's back, as SQLite
  // itself does after a disk failure.
  db_->Execute("ROLLBACK");
  EXPECT_EQ(ErrorOf([&] { Workspace()->CommitTrans(); }).Number(), dao::err::kReservedError);
  // The failed commit leaves the workspace's transaction pending, so Rollback is still accepted
  // here and ends it, though the engine has nothing left to undo.
  Workspace()->Rollback();
  EXPECT_TRUE(Column(*db_, Sql("SELECT DatasheetName FROM DSInfo")).empty());
}

TEST_F(DaoTransaction, ClosingTheWorkspaceRollsBackAndClosesItsDatabases) {
  Workspace()->BeginTrans();
  db_->Execute("INSERT INTO DSInfo (DatasheetName) VALUES ('gone')");
  Workspace()->Close();
  // After the close, statements raise but the name can still be read.
  EXPECT_EQ(ErrorOf([&] { db_->Execute("DELETE FROM DSInfo"); }).Number(), dao::err::kObjectClosed);
  EXPECT_EQ(db_->Name(), path_);
  // SQLite removes the journal when the last connection closes, so its absence shows that the
  // connection is really gone.
  EXPECT_FALSE(daotest::fs::exists(path_ + "-wal"));
  auto again = Open(path_);
  EXPECT_TRUE(Column(*again, Sql("SELECT DatasheetName FROM DSInfo")).empty());
}

}  // namespace

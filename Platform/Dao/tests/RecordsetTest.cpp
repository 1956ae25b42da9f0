#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Dao/EngineError.h"
#include "Dao/Recordset.h"
#include "DaoTest.h"

namespace {

using dao::Sql;
using daotest::DaoTest;
using daotest::ErrorOf;

class DaoRecordset : public DaoTest {
 protected:
  void SetUp() override {
    db_ = NewDatabase();
    db_->Execute(
        "CREATE TABLE ds (_RecordID TEXT(50) CONSTRAINT RecIndex PRIMARY KEY, "
        "_DocumentName TEXT(255), _TagOverride BIT, _Counter LONG, Tag TEXT(255))");
  }
  // `count` rows with ids 1..count, made by one statement.
  void AddRows(int count) {
    db_->Execute(
        Sql("WITH RECURSIVE n(i) AS (SELECT 1 WHERE ")
            .Value(count)
            .Add(" > 0 UNION ALL SELECT i + 1 FROM n WHERE i < ")
            .Value(count)
            .Add(") INSERT INTO ds (_RecordID, _Counter, Tag) SELECT i, i, 'P-' || i FROM n"));
  }
  dao::RecordsetPtr All() { return db_->OpenRecordset("SELECT * FROM ds ORDER BY _Counter"); }
  dao::DatabasePtr db_;
};

TEST_F(DaoRecordset, RecordCountIsOneUntilMoveLastThenTheTrueCount) {
  struct Case {
    int rows;
    int beforeMoveLast;
    int afterMoveLast;
  };
  for (const Case c : {Case{0, 0, 0}, Case{1, 1, 1}, Case{5, 1, 5}}) {
    db_->Execute("DELETE FROM ds");
    AddRows(c.rows);
    auto rs = All();
    EXPECT_EQ(rs->RecordCount(), c.beforeMoveLast) << c.rows;
    if (c.rows == 0) {
      EXPECT_TRUE(rs->Eof());
      EXPECT_EQ(ErrorOf([&] { rs->MoveLast(); }).Number(), dao::err::kNoCurrentRecord);
      continue;
    }
    rs->MoveNext();
    EXPECT_EQ(rs->RecordCount(), c.beforeMoveLast) << c.rows;
    rs->MoveLast();
    EXPECT_EQ(rs->RecordCount(), c.afterMoveLast) << c.rows;
    rs->MoveFirst();
    EXPECT_EQ(rs->RecordCount(), c.afterMoveLast) << c.rows;
    EXPECT_EQ(rs->Fields("_Counter").Value().ToInt32(), 1);
  }
}

TEST_F(DaoRecordset, CountsPast32767OverflowAsSixteenBit) {
  AddRows(32768);
  auto rs = All();
  EXPECT_EQ(rs->RecordCount16(), 1);
  rs->MoveLast();
  EXPECT_EQ(rs->RecordCount(), 32768);
  EXPECT_EQ(ErrorOf([&] { rs->RecordCount16(); }).Number(), ole::rt::kOverflow);
  db_->Execute("DELETE FROM ds WHERE _Counter = 32768");
  auto fewer = All();
  fewer->MoveLast();
  EXPECT_EQ(fewer->RecordCount16(), 32767);
}

// A field's value is handed out where the recordset keeps it: it stays good
// while other statements run (the recordset then holds its rows) and until
// the recordset moves.
TEST_F(DaoRecordset, AValueHandedOutStaysGoodWhileOtherStatementsRun) {
  AddRows(3);
  auto rs = All();
  const ole::Variant& tag = rs->Fields("Tag").Value();
  db_->Execute("UPDATE ds SET Tag = 'changed'");
  EXPECT_EQ(tag.ToText(), "P-1");
  rs->MoveNext();
  const ole::Variant& next = rs->Fields("Tag").Value();
  db_->Execute("DELETE FROM ds");
  EXPECT_EQ(next.ToText(), "P-2");
  rs->MoveNext();
  EXPECT_EQ(rs->Fields("Tag").Value().ToText(), "P-3");
}

// A text read where the recordset has it equals the text Value() gives, on
// a row read from the statement, on the row it stood on when another
// statement ran, and on the rows it held then; other values give none.
TEST_F(DaoRecordset, ATextReadWhereItIsHeldIsTheTextOfTheValue) {
  db_->Execute(
      "INSERT INTO ds (_RecordID, _DocumentName, _Counter, Tag) VALUES "
      "('1', 'P-1', 1, ''), ('2', CAST('ab' AS BLOB), 2, NULL), ('3', 'x', 3, 'P-3')");
  struct Case {
    const char* field;
    std::optional<std::string> text;  // none: the value is no text
  };
  const std::vector<std::vector<Case>> rows = {
      {{"_DocumentName", "P-1"}, {"Tag", ""}, {"_Counter", std::nullopt}},
      {{"_DocumentName", "ab"}, {"Tag", std::nullopt}, {"_TagOverride", std::nullopt}},
      {{"_DocumentName", "x"}, {"Tag", "P-3"}, {"_Counter", std::nullopt}},
  };
  const auto check = [&](dao::Recordset& rs, std::size_t row, const char* when) {
    for (const Case& c : rows[row]) {
      const std::optional<std::string_view> text = rs.Fields(c.field).TextIf();
      EXPECT_EQ(text ? std::optional<std::string>(*text) : std::nullopt, c.text) << when << " " << row << c.field;
      if (text) {
        EXPECT_EQ(rs.Fields(c.field).Value().ToText(), *text) << when << " " << row << c.field;
      }
    }
  };
  for (const bool other : {false, true}) {
    const char* when = other ? "held" : "read";
    auto rs = All();
    check(*rs, 0, when);
    // Another statement makes the recordset hold its rows, the current one first.
    if (other) db_->Execute("UPDATE ds SET Tag = 'changed'");
    check(*rs, 0, when);
    rs->MoveNext();
    check(*rs, 1, when);
    rs->MoveNext();
    check(*rs, 2, when);
    rs->MoveNext();
    EXPECT_EQ(ErrorOf([&] { (void)rs->Fields("Tag").TextIf(); }).Number(), dao::err::kNoCurrentRecord);
  }
  auto table = db_->OpenRecordset("ds");
  table->AddNew();
  table->Fields("Tag").SetValue(ole::Variant("new"));
  EXPECT_EQ(table->Fields("Tag").TextIf(), std::optional<std::string_view>("new"));
  EXPECT_EQ(table->Fields("_Counter").TextIf(), std::nullopt);
}

// The system counts a look-up by key as every result: MoveLast, the count,
// back to the first row. The one row stays as it was read, through
// statements run meanwhile and a walk past its end.
TEST_F(DaoRecordset, ALookUpByKeyIsCountedAndKeepsItsRow) {
  AddRows(5);
  auto rs = db_->OpenRecordset(Sql("SELECT * FROM ds WHERE _RecordID = ").Value("3"));
  const ole::Variant& counter = rs->Fields("_Counter").Value();
  EXPECT_EQ(rs->RecordCount(), 1);
  rs->MoveLast();
  EXPECT_EQ(rs->RecordCount(), 1);
  EXPECT_EQ(counter.ToInt32(), 3);
  db_->Execute("DELETE FROM ds");
  rs->MoveFirst();
  EXPECT_EQ(rs->Fields("Tag").Value().ToText(), "P-3");
  rs->MoveNext();
  EXPECT_TRUE(rs->Eof());
  rs->MoveFirst();
  EXPECT_EQ(rs->Fields(0).Value().ToText(), "3");
  rs->MoveLast();
  EXPECT_EQ(rs->RecordCount(), 1);
}

// Look-ups one after another read into the storage the ended ones left: each
// gives its own row's values whatever the one before held in the same column
// (a long text, a number, Null), and a value handed out by a recordset still
// open stays good while others open and end.
TEST_F(DaoRecordset, LookUpsOneAfterAnotherEachGiveTheirOwnRow) {
  const std::string longText(5000, 'x');
  db_->Execute(Sql("INSERT INTO ds (_RecordID, _DocumentName, _TagOverride, _Counter, Tag) VALUES "
                   "('1', ")
                   .Value(longText)
                   .Add(", -1, 1, 'P-1'), ('2', NULL, 0, NULL, ")
                   .Value(longText)
                   .Add("), ('3', 'd', NULL, 3, NULL)"));
  struct Row {
    const char* id;
    ole::Variant document, counter, tag;
  };
  const std::vector<Row> rows = {{"1", ole::Variant(longText), ole::Variant(1), ole::Variant("P-1")},
                                 {"2", ole::Variant::Null(), ole::Variant::Null(), ole::Variant(longText)},
                                 {"3", ole::Variant("d"), ole::Variant(3), ole::Variant::Null()}};
  const auto lookUp = [&](const char* id) {
    auto rs = db_->OpenRecordset(Sql("SELECT * FROM ds WHERE _RecordID = ").Value(std::string(id)));
    rs->MoveLast();
    rs->MoveFirst();
    return rs;
  };
  auto kept = lookUp("3");
  const ole::Variant& keptDocument = kept->Fields("_DocumentName").Value();
  for (int round = 0; round < 3; ++round) {
    for (const std::size_t at : {0, 1, 2, 1, 0, 2, 2}) {
      const Row& row = rows[at];
      auto rs = lookUp(row.id);
      EXPECT_EQ(rs->Fields("_DocumentName").Value(), row.document) << row.id;
      EXPECT_EQ(rs->Fields("_Counter").Value(), row.counter) << row.id;
      EXPECT_EQ(rs->Fields("Tag").Value(), row.tag) << row.id;
      EXPECT_EQ(rs->Fields("_RecordID").Value().ToText(), row.id);
    }
    EXPECT_EQ(keptDocument.ToText(), "d");
  }
}

TEST_F(DaoRecordset, WalksRowsInOrderAndStopsAtEof) {
  AddRows(3);
  auto rs = All();
  std::vector<std::string> tags;
  for (; !rs->Eof(); rs->MoveNext()) tags.push_back(rs->Fields("TAG").Value().ToText());
  EXPECT_EQ(tags, (std::vector<std::string>{"P-1", "P-2", "P-3"}));
  EXPECT_EQ(ErrorOf([&] { rs->MoveNext(); }).Number(), dao::err::kNoCurrentRecord);
  EXPECT_EQ(ErrorOf([&] { rs->Fields(0).Value(); }).Number(), dao::err::kNoCurrentRecord);
  rs->MoveFirst();
  EXPECT_FALSE(rs->Eof());
  EXPECT_EQ(rs->Fields(4).Value().ToText(), "P-1");
}

TEST_F(DaoRecordset, FieldsByNameOrPositionFromZero) {
  AddRows(1);
  auto rs = db_->OpenRecordset("SELECT Tag, _Counter AS n, _DocumentName FROM ds");
  EXPECT_EQ(rs->Fields().Count(), 3);
  EXPECT_EQ(rs->Fields(1).Name(), "n");
  EXPECT_EQ(rs->Fields("N").Value().ToInt32(), 1);
  EXPECT_TRUE(rs->Fields("_documentname").Value().IsNull());
  for (const int bad : {-1, 3}) {
    EXPECT_EQ(ErrorOf([&] { rs->Fields(bad); }).Number(), dao::err::kItemNotFound) << bad;
  }
  EXPECT_EQ(ErrorOf([&] { rs->Fields("Nope"); }).Number(), dao::err::kItemNotFound);
}

TEST_F(DaoRecordset, StatementsRunWhileWalkingNeverDisturbTheWalk) {
  AddRows(5);
  auto rs = All();
  std::vector<std::string> seen;
  for (; !rs->Eof(); rs->MoveNext()) {
    const std::string id = rs->Fields("_RecordID").Value().ToText();
    seen.push_back(id + "=" + rs->Fields("Tag").Value().ToText());
    // Each row changes rows ahead of the walk and adds a row behind it.
    db_->Execute(Sql("UPDATE ds SET Tag = 'changed' WHERE _Counter > ")
                     .Value(rs->Fields("_Counter").Value()));
    db_->Execute(Sql("DELETE FROM ds WHERE _Counter = 5"));
    db_->Execute(
        Sql("INSERT INTO ds (_RecordID, _Counter) VALUES (").Value("new" + id).Add(", 0)"));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"1=P-1", "2=P-2", "3=P-3", "4=P-4", "5=P-5"}));
}

TEST_F(DaoRecordset, AnOpenRecordsetHoldsNoLock) {
  AddRows(3);
  auto rs = All();
  auto second = All();  // the same statement twice at once
  second->MoveNext();
  Workspace()->BeginTrans();
  db_->Execute("DROP TABLE ds");
  Workspace()->Rollback();
  db_->Execute("DROP TABLE ds");
  rs->MoveLast();
  EXPECT_EQ(rs->RecordCount(), 3);
  EXPECT_EQ(rs->Fields("Tag").Value().ToText(), "P-3");
  rs->MoveFirst();  // the rows it holds, from the first
  EXPECT_EQ(rs->Fields("Tag").Value().ToText(), "P-1");
  EXPECT_EQ(second->Fields("Tag").Value().ToText(), "P-2");
  db_->Close();
  second->MoveNext();
  EXPECT_EQ(second->Fields("Tag").Value().ToText(), "P-3");
  // Going back past what it holds needs the database.
  EXPECT_EQ(ErrorOf([&] { second->MoveFirst(); }).Number(), dao::err::kObjectClosed);
}

TEST_F(DaoRecordset, ClosingTheDatabaseMidWalkKeepsTheRowsLeft) {
  AddRows(3);
  auto rs = All();
  rs->MoveNext();
  db_->Close();  // the file's only Database: the connection ends here
  std::vector<std::string> left;
  for (; !rs->Eof(); rs->MoveNext()) left.push_back(rs->Fields("Tag").Value().ToText());
  EXPECT_EQ(left, (std::vector<std::string>{"P-2", "P-3"}));
  EXPECT_FALSE(daotest::fs::exists(db_->Name() + "-wal"));
}

TEST_F(DaoRecordset, MoveFirstAfterWalkingReadsTheRowsAsTheyAreNow) {
  AddRows(2);
  auto rs = All();
  rs->MoveNext();
  rs->MoveNext();
  EXPECT_TRUE(rs->Eof());
  db_->Execute("UPDATE ds SET Tag = 'new'");
  rs->MoveFirst();
  EXPECT_EQ(rs->Fields("Tag").Value().ToText(), "new");
  rs->MoveNext();
  rs->MoveNext();
  db_->Execute("DELETE FROM ds");
  EXPECT_EQ(ErrorOf([&] { rs->MoveLast(); }).Number(), dao::err::kNoCurrentRecord);
  EXPECT_EQ(ErrorOf([&] { rs->MoveFirst(); }).Number(), dao::err::kNoCurrentRecord);
  EXPECT_TRUE(rs->Eof());
}

TEST_F(DaoRecordset, TableRecordsetAppendsRowsByPosition) {
  AddRows(1);
  auto table = db_->OpenRecordset("DS");
  const std::vector<ole::Variant> kept{ole::Variant("{G}"), ole::Variant("It's \"A\".kxd"),
                                       ole::Variant(true), ole::Variant(7), ole::Variant("")};
  table->AddNew();
  for (int i = 0; i < table->Fields().Count(); ++i) {
    table->Fields(i).SetValue(kept[static_cast<std::size_t>(i)]);
  }
  EXPECT_EQ(table->Fields(1).Value().ToText(), "It's \"A\".kxd");
  table->Update();
  table->AddNew();
  table->Fields("_RecordID").SetValue("{H}");
  table->Update();
  table->Close();

  auto rs = db_->OpenRecordset(Sql("SELECT * FROM ds WHERE _RecordID = ").Value("{g}"));
  ASSERT_FALSE(rs->Eof());
  for (int i = 0; i < rs->Fields().Count(); ++i) {
    const ole::Variant v = rs->Fields(i).Value();
    EXPECT_EQ(v.Type(), kept[static_cast<std::size_t>(i)].Type()) << i;
    EXPECT_EQ(v.ToText(), kept[static_cast<std::size_t>(i)].ToText()) << i;
  }
  EXPECT_EQ(Column(*db_, Sql("SELECT Tag FROM ds WHERE _RecordID = '{H}'")),
            std::vector<std::string>{"NULL"});
}

// A table recordset walked part of the way reads its rows again after an
// Update, standing on the row it stood on, the new row among the rest; one
// closed meanwhile reads nothing more.
TEST_F(DaoRecordset, ATableRecordsetResumesWhereItStoodAfterAnUpdate) {
  AddRows(3);
  auto table = db_->OpenRecordset("ds");
  table->MoveNext();
  const std::string before = table->Fields("Tag").Value().ToText();
  table->AddNew();
  table->Fields("_RecordID").SetValue("new");
  table->Fields("Tag").SetValue("P-new");
  table->Update();
  EXPECT_EQ(table->Fields("Tag").Value().ToText(), before);
  std::vector<std::string> rest;
  for (; !table->Eof(); table->MoveNext()) rest.push_back(table->Fields("Tag").Value().ToText());
  EXPECT_EQ(rest, (std::vector<std::string>{"P-2", "P-3", "P-new"}));
  table->MoveLast();
  EXPECT_EQ(table->RecordCount(), 4);
  table->Close();
  EXPECT_EQ(ErrorOf([&] { table->Eof(); }).Number(), dao::err::kObjectClosed);
}

TEST_F(DaoRecordset, AppendingFollowsTheEngineRules) {
  auto table = db_->OpenRecordset("ds");
  EXPECT_EQ(ErrorOf([&] { table->Update(); }).Number(), dao::err::kUpdateWithoutAddNew);
  EXPECT_EQ(ErrorOf([&] { table->Fields(0).SetValue("x"); }).Number(),
            dao::err::kUpdateWithoutAddNew);
  table->AddNew();
  table->Fields(0).SetValue("{1}");
  table->Update();
  table->AddNew();
  table->Fields(0).SetValue("{1}");
  EXPECT_EQ(ErrorOf([&] { table->Update(); }).Number(), dao::err::kDuplicateKey);
  table->MoveLast();
  EXPECT_EQ(table->RecordCount(), 1);
  auto query = All();
  EXPECT_EQ(ErrorOf([&] { query->AddNew(); }).Number(), dao::err::kNotSupported);
  query->Close();
  EXPECT_EQ(ErrorOf([&] { query->RecordCount(); }).Number(), dao::err::kObjectClosed);
  db_->Close();
  table->AddNew();
  EXPECT_EQ(ErrorOf([&] { table->Update(); }).Number(), dao::err::kObjectClosed);
}

}  // namespace

// A statement run before is kept compiled; after a column is dropped or
// added, the same statement again reads every value under its own name.
TEST_F(DaoRecordset, AStatementRunAgainAfterTheColumnsChangedReadsThemByTheirNames) {
  AddRows(1);
  const auto row = [&] {
    auto rs = db_->OpenRecordset(Sql("SELECT * FROM ds WHERE _RecordID = ").Value("1"));
    std::vector<std::string> out;
    for (int i = 0; i < rs->Fields().Count(); ++i)
      out.push_back(rs->Fields(i).Name() + "=" + rs->Fields(i).Value().ToText());
    return out;
  };
  using Texts = std::vector<std::string>;
  EXPECT_EQ(row(), (Texts{"_RecordID=1", "_DocumentName=", "_TagOverride=", "_Counter=1", "Tag=P-1"}));
  db_->Execute("ALTER TABLE ds DROP COLUMN _TagOverride");
  EXPECT_EQ(row(), (Texts{"_RecordID=1", "_DocumentName=", "_Counter=1", "Tag=P-1"}));
  db_->Execute("ALTER TABLE ds ADD COLUMN Extra TEXT(20)");
  db_->Execute("UPDATE ds SET Extra = 'x'");
  EXPECT_EQ(row(), (Texts{"_RecordID=1", "_DocumentName=", "_Counter=1", "Tag=P-1", "Extra=x"}));
}

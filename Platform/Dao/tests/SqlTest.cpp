#include <gtest/gtest.h>

#include "Dao/EngineError.h"
#include "Dao/Sql.h"
#include "DaoTest.h"

namespace {

using dao::Sql;
using daotest::DaoTest;

TEST(DaoSqlQuoting, NamesAndTextsDoubleTheirOwnQuoteOnly) {
  struct Case {
    std::string raw, name, text;
  };
  const Case cases[] = {
      {"Tag", "\"Tag\"", "'Tag'"},
      {"", "\"\"", "''"},
      {"Pump \"A\"", "\"Pump \"\"A\"\"\"", "'Pump \"A\"'"},
      {"it's", "\"it's\"", "'it''s'"},
      {"x]y", "\"x]y\"", "'x]y'"},
      {"[Tag]", "\"[Tag]\"", "'[Tag]'"},
      {"\"", "\"\"\"\"", "'\"'"},
      {"''", "\"''\"", "''''''"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sql::QuoteName(c.raw), c.name) << c.raw;
    EXPECT_EQ(Sql::QuoteText(c.raw), c.text) << c.raw;
  }
}

TEST(DaoSqlBuilder, ValuesBecomePlaceholdersInOrder) {
  const std::vector<std::string> columns{"a", "b\"c"};
  const std::vector<ole::Variant> list{ole::Variant("x"), ole::Variant(2)};
  Sql where(" WHERE k = ");
  where.Value(ole::Variant::Null());
  Sql q("INSERT INTO ");
  q.Name("t").Add(" (").Names(columns).Add(") VALUES (").Values(list).Add(")").Append(where);
  EXPECT_EQ(q.Text(), "INSERT INTO \"t\" (\"a\", \"b\"\"c\") VALUES (?, ?) WHERE k = ?");
  ASSERT_EQ(q.Parameters().size(), 3u);
  EXPECT_EQ(q.Parameters()[0].ToText(), "x");
  EXPECT_EQ(q.Parameters()[1].ToInt32(), 2);
  EXPECT_TRUE(q.Parameters()[2].IsNull());
}

// Names and values a user can type: none of them may end a name or a literal
// early, and each reads back exactly as given.
class DaoHostileText : public DaoTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(DaoHostileText, NeverChangesWhatAStatementDoes) {
  const std::string& text = GetParam();
  auto db = NewDatabase();
  db->Execute("CREATE TABLE Sentinel (x TEXT)");
  db->Execute("INSERT INTO Sentinel VALUES ('kept')");

  // As a table name and a column name, through quoting.
  db->Execute(Sql("CREATE TABLE ").Name(text).Add(" (").Name(text).Add(" TEXT(255), n LONG)"));
  db->Execute(Sql("INSERT INTO ")
                  .Name(text)
                  .Add(" (")
                  .Name(text)
                  .Add(", n) VALUES (")
                  .Value(text)
                  .Add(", 1)"));
  // As a text literal with its quotes doubled.
  db->Execute("INSERT INTO " + Sql::QuoteName(text) + " VALUES (" + Sql::QuoteText(text) + ", 2)");
  // As a make-table copy and a column added to it.
  db->Execute(Sql("SELECT * INTO ").Name("_Saved" + text).Add(" FROM ").Name(text));
  db->Execute(Sql("ALTER TABLE ")
                  .Name("_Saved" + text)
                  .Add(" ADD COLUMN ")
                  .Name(text + "2")
                  .Add(" TEXT(255)"));

  EXPECT_EQ(db->TableDefs(text)->Name(), text);
  EXPECT_EQ(db->TableDefs(text)->Fields(text).Name(), text);
  auto rs = db->OpenRecordset(Sql("SELECT ")
                                  .Name(text)
                                  .Add(", n FROM ")
                                  .Name("_Saved" + text)
                                  .Add(" WHERE ")
                                  .Name(text)
                                  .Add(" = ")
                                  .Value(text)
                                  .Add(" ORDER BY n"));
  rs->MoveLast();
  EXPECT_EQ(rs->RecordCount(), 2);
  rs->MoveFirst();
  EXPECT_EQ(rs->Fields(text).Value().ToText(), text);
  EXPECT_EQ(rs->Fields(0).Value().ToText(), text);
  EXPECT_EQ(Column(*db, Sql("SELECT x FROM Sentinel")), std::vector<std::string>{"kept"});
}

INSTANTIATE_TEST_SUITE_P(UserTypedNames, DaoHostileText,
                         ::testing::Values("Pump \"A\"", "]", "x]; DROP TABLE Sentinel; --",
                                           "[Tag]", "it's", "a\"\"b",
                                           "\"; DELETE FROM Sentinel; --", "' OR '1'='1",
                                           "Ventil ÄÖÜ ✓", " spaced ", "a?b", "-- not a comment",
                                           "/* nor this */"));

TEST_F(DaoTest, TextAfterTheStatementIsRefusedAndNothingRuns) {
  auto db = NewDatabase();
  db->Execute("CREATE TABLE DSInfo (Category TEXT(255))");
  const auto e =
      daotest::ErrorOf([&] { db->Execute("INSERT INTO DSInfo VALUES ('a'); DROP TABLE DSInfo"); });
  EXPECT_EQ(e.Number(), dao::err::kTextAfterStatement);
  EXPECT_TRUE(Column(*db, Sql("SELECT Category FROM DSInfo")).empty());
  // Separators and comments after the statement are no second statement.
  db->Execute("INSERT INTO DSInfo VALUES ('b'); -- done\n;");
  EXPECT_EQ(Column(*db, Sql("SELECT Category FROM DSInfo")), std::vector<std::string>{"b"});
}

TEST_F(DaoTest, BoundValuesMustMatchThePlaceholders) {
  auto db = NewDatabase();
  db->Execute("CREATE TABLE t (a TEXT)");
  EXPECT_EQ(daotest::ErrorOf([&] { db->Execute("INSERT INTO t VALUES (?)"); }).Number(),
            dao::err::kTooFewParameters);
  EXPECT_EQ(daotest::ErrorOf([&] {
              db->Execute(Sql("INSERT INTO t VALUES (").Value("a").Add(" || ?)"));
            }).Number(),
            dao::err::kTooFewParameters);
}

}  // namespace

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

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

// Text the caller holds is bound where it lies; a recordset keeps copies of
// its query's values, as it runs the query again when it goes back to the
// first row after the caller's strings are gone.
TEST_F(DaoTest, ARecordsetRunsItsQueryAgainWithoutTheCallersStrings) {
  auto db = NewDatabase();
  db->Execute("CREATE TABLE t (k TEXT(50), v TEXT(20))");
  const std::string longKey = "a key longer than any short string buffer";
  for (const char* v : {"1", "2"})
    db->Execute(Sql("INSERT INTO t VALUES (").Value(longKey).Add(", ").Value(v).Add(")"));
  db->Execute("INSERT INTO t VALUES ('another key longer than a short string', '3')");
  dao::RecordsetPtr rs;
  {
    std::string key = longKey;
    rs = db->OpenRecordset(Sql("SELECT v FROM t WHERE k = ").Value(key).Add(" ORDER BY v"));
    key = "another key longer than a short string";
  }
  rs->MoveNext();
  rs->MoveNext();
  ASSERT_TRUE(rs->Eof());
  rs->MoveFirst();  // the query runs again, with the value it was opened with
  std::vector<std::string> values;
  for (; !rs->Eof(); rs->MoveNext()) values.push_back(rs->Fields(0).Value().ToText());
  EXPECT_EQ(values, (std::vector<std::string>{"1", "2"}));
}

// A statement built in one expression is taken over by the recordset; one
// the caller keeps is copied, and stays the caller's: it opens again and
// again with its text and values as they were.
TEST_F(DaoTest, AStatementTheCallerKeepsOpensAgainAsItWas) {
  auto db = NewDatabase();
  db->Execute("CREATE TABLE t (k TEXT(50), v TEXT(20))");
  const std::string key = "a key longer than any short string buffer";
  for (const char* v : {"2", "1"})
    db->Execute(Sql("INSERT INTO t VALUES (").Value(key).Add(", ").Value(v).Add(")"));
  const auto values = [](dao::Recordset& rs) {
    std::vector<std::string> read;
    for (; !rs.Eof(); rs.MoveNext()) read.push_back(rs.Fields(0).Value().ToText());
    return read;
  };
  const std::vector<std::string> both{"1", "2"};
  Sql built = Sql("SELECT v FROM t WHERE k = ").Value(std::string(key)).Add(" ORDER BY v");
  Sql stepwise("SELECT v FROM t WHERE k = ");
  stepwise.Value(key);
  const auto first = db->OpenRecordset(stepwise.Add(" ORDER BY v"));  // a copy of it
  for (Sql* kept : {&built, &stepwise}) {
    const std::string text = kept->Text();
    for (int run = 0; run < 2; ++run) {
      const auto rs = db->OpenRecordset(*kept);
      EXPECT_EQ(values(*rs), both) << text << " run " << run;
    }
    EXPECT_EQ(kept->Text(), text);
    EXPECT_EQ(kept->Parameters(), std::vector<ole::Variant>{ole::Variant(key)}) << text;
  }
  EXPECT_EQ(values(*first), both);
  EXPECT_EQ(values(*db->OpenRecordset(std::move(built))), both);
}

// Kept statements are found by their text: texts of one length that differ
// in one character, run in turn, each run as itself.
TEST_F(DaoTest, KeptStatementsOfTextsAlikeEachRunAsThemselves) {
  auto db = NewDatabase();
  db->Execute("CREATE TABLE t (a TEXT(5), b TEXT(5))");
  db->Execute("INSERT INTO t VALUES ('-', '-')");
  for (int round = 0; round < 3; ++round) {
    const std::string value = "r" + std::to_string(round);
    db->Execute(Sql("UPDATE t SET a = ").Value(value + "a"));
    db->Execute(Sql("UPDATE t SET b = ").Value(value + "b"));
    EXPECT_EQ(Column(*db, Sql("SELECT a FROM t")), std::vector<std::string>{value + "a"});
    EXPECT_EQ(Column(*db, Sql("SELECT b FROM t")), std::vector<std::string>{value + "b"});
  }
}

// Values the caller holds are bound where they lie, texts borrowed and the
// rest copied: each reads back as given, and a recordset opened with them
// runs again with them after the caller's list changed.
TEST_F(DaoTest, BorrowedValuesReadBackAsGivenAndOutliveTheCallersList) {
  auto db = NewDatabase();
  db->Execute("CREATE TABLE t (k TEXT(50), s TEXT(50), e TEXT(10), n LONG, b BIT, z TEXT(10))");
  std::vector<ole::Variant> row{ole::Variant("a key longer than a short string buffer"),
                                ole::Variant("it's \"quoted\""), ole::Variant(""),
                                ole::Variant(42), ole::Variant(true), ole::Variant::Null()};
  db->Execute(Sql("INSERT INTO t VALUES (").BorrowedValues(row).Add(")"));
  auto rs = db->OpenRecordset(Sql("SELECT * FROM t WHERE k = ").BorrowedValues(std::span(row).first(1)));
  for (std::size_t c = 0; c < row.size(); ++c)
    EXPECT_EQ(rs->Fields(static_cast<int>(c)).Value(), row[c]) << c;
  const std::vector<ole::Variant> given = row;
  row[0] = ole::Variant("another key, longer than a short string buffer");
  rs->MoveNext();
  ASSERT_TRUE(rs->Eof());
  rs->MoveFirst();  // the query runs again, with the key it was opened with
  ASSERT_FALSE(rs->Eof());
  EXPECT_EQ(rs->Fields(0).Value(), given[0]);
}

TEST_F(DaoTest, EmptyTextIsBoundAsEmptyTextHoweverItIsGiven) {
  auto db = NewDatabase();
  db->Execute("CREATE TABLE t (x TEXT(10))");
  const std::string empty;
  db->Execute(Sql("INSERT INTO t VALUES (").Value(std::string_view()).Add(")"));
  db->Execute(Sql("INSERT INTO t VALUES (").Value(empty).Add(")"));
  db->Execute(Sql("INSERT INTO t VALUES (").Value(std::string()).Add(")"));
  db->Execute(Sql("INSERT INTO t VALUES (").Value("").Add(")"));
  EXPECT_EQ(Column(*db, Sql("SELECT COUNT(*) FROM t WHERE x = ''")), std::vector<std::string>{"4"});
}

// A statement the caller keeps runs again and again with new values; the
// connection finds its compiled form through the object, and never trusts
// what it noted once the kept statements were let go, the schema changed or
// the object runs on another database.
TEST_F(DaoTest, AKeptStatementRunsAgainWithNewValuesWhereverItRuns) {
  auto first = NewDatabase("First.mdb");
  auto second = NewDatabase("Second.mdb");
  for (auto* db : {first.get(), second.get()}) db->Execute("CREATE TABLE c (k TEXT(20), n LONG)");
  Sql insert = Sql("INSERT INTO c (k, n) VALUES (").Value("").Add(", ").Value(0).Add(")");
  for (int i = 0; i < 3; ++i)
    first->Execute(insert.SetValue(0, "k" + std::to_string(i)).SetValue(1, i));
  // Past the number of statements a connection keeps: it lets them go.
  for (int i = 0; i < 300; ++i) first->Execute("UPDATE c SET n = n WHERE n = " + std::to_string(i));
  first->Execute(insert.SetValue(0, std::string("after the cache")).SetValue(1, 3));
  first->Execute("ALTER TABLE c ADD COLUMN extra TEXT(5)");
  first->Execute(insert.SetValue(0, std::string("after the schema")).SetValue(1, 4));
  second->Execute(insert.SetValue(0, std::string("on the second")).SetValue(1, 5));
  EXPECT_EQ(Column(*first, Sql("SELECT k FROM c ORDER BY n")),
            (std::vector<std::string>{"k0", "k1", "k2", "after the cache", "after the schema"}));
  EXPECT_EQ(Column(*second, Sql("SELECT k FROM c")), std::vector<std::string>{"on the second"});
  EXPECT_EQ(daotest::ErrorOf([&] { insert.SetValue(2, 1); }).Number(), dao::err::kTooFewParameters);
}

}  // namespace

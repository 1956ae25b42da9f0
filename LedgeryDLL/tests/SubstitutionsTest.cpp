/*
 * Checks the substitution tables, which all live as rows of DSSubstitutions: table name, value,
 * substitution. Rows go in through raw before the library opens, or through SetSubstTable(), and
 * are read back either by the library's lookups or, unprocessed, by Table(). A lookup by value
 * uses the "_Default" row as fallback, while the lookup by substitution avoids that row when it
 * can. The remaining tests cover replacing and deleting tables, the error a member raises when it
 * fails, and the same members called by name.
 */
#include <gtest/gtest.h>

#include "LedgeryFixture.h"

namespace ledgery::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;
using Texts = std::vector<std::string>;

// Tables written from outside the library: Service (A, B and a "_Default"
// row), Letters (no "_Default"), Twice (two "_Default" rows, a value twice)
// and Shared (a value and the "_Default" row with one substitution, the
// "_Default" row first).
class SubstitutionsTest : public DatabaseFixture {
 protected:
  // The order of these rows matters. Service is stored as B, _Default, A, so a sorted read can be
  // told from a plain one, and the "_Default" row of Shared precedes X, so taking the first match
  // would give the wrong value.
  void SetUp() override {
    DatabaseFixture::SetUp();
    raw->Exec(
        "INSERT INTO DSSubstitutions VALUES ('Service', 'B', 'Beta'), ('Service', '_Default', "
        "'Other'), "
        "('Service', 'A', 'Alpha'), ('Letters', 'A', 'Alpha'), ('Twice', '_Default', 'X'), "
        "('Twice', '_Default', 'Y'), ('Twice', 'K', 'Kilo'), ('Twice', 'D', 'Delta'), "
        "('Twice', 'd', 'delta'), ('Shared', '_Default', 'Other'), ('Shared', 'X', 'Other'), "
        "('Shared', 'Y', 'Yankee')");
    Open();
  }

  // Reads in the order of insertion and past the library, so a test sees exactly what was written
  // and in which sequence.
  Rows Table(const std::string& table) {
    return raw->Rows("SELECT sValue, Substitution FROM DSSubstitutions WHERE SubstTable = " +
                     dao::Sql::QuoteText(table) + " ORDER BY rowid");
  }
};

TEST_F(SubstitutionsTest, AListedValueWinsAndOnlyAMissingOneFallsBackOnTheDefault) {
  struct Case {
    std::string table, value;
    bool found;
    std::string substitution;
  };
  // One matching row gives its substitution, and no match leads to the "_Default" row, which must
  // then be unique. "D" in Twice matches both D and d, as letter case is ignored; that is an
  // ambiguous value rather than a missing one, so the answer is false.
  const Case cases[] = {
      {"Service", "A", true, "Alpha"},
      {"Service", "a", true, "Alpha"},  // letter case ignored
      {"Service", "B", true, "Beta"},
      {"Service", "Q", true, "Other"},  // not listed: the "_Default" row
      {"Service", "", true, "Other"},
      {"Service", "_default", true, "Other"},
      {"SERVICE", "q", true, "Other"},  // table names ignore case too
      {"Letters", "A", true, "Alpha"},
      {"Letters", "B", false, ""},  // no "_Default" row
      {"Twice", "K", true, "Kilo"},
      {"Twice", "Q", false, ""},  // two "_Default" rows
      {"Twice", "D", false, ""},  // a value twice: no fallback either
      {"Nowhere", "A", false, ""},
      {"Service", "A' OR '1'='1", true, "Other"},  // a value is only ever a value
  };
  for (const Case& c : cases) {
    // Filled beforehand to show that a failed lookup empties the text instead of leaving the
    // caller's old one in place.
    std::string substitution = "left over";
    EXPECT_EQ(ledgery->GetSubstitution(c.table, c.value, substitution), c.found)
        << c.table << "/" << c.value;
    EXPECT_EQ(substitution, c.substitution) << c.table << "/" << c.value;
  }
  EXPECT_TRUE(Log().empty());  // a false answer is no error
}

// In this direction several matches are no failure, unlike in GetSubstitution(): "Delta" is held
// by D and d, and the first one is returned.
TEST_F(SubstitutionsTest, TheValueOfASubstitutionPrefersARealValueToTheDefaultRow) {
  struct Case {
    std::string table, substitution;
    bool found;
    std::string value;
  };
  const Case cases[] = {
      {"Service", "Alpha", true, "A"},
      {"Service", "ALPHA", true, "A"},
      {"Service", "Other", true, "_Default"},  // the only holder
      {"Shared", "Other", true, "X"},          // "_Default" comes first, X is taken
      {"Shared", "Yankee", true, "Y"},
      {"Twice", "Delta", true, "D"},  // several real values: the first
      {"Service", "Gamma", false, ""},
      {"Nowhere", "Alpha", false, ""},
  };
  for (const Case& c : cases) {
    std::string value = "left over";
    EXPECT_EQ(ledgery->GetSubstValue(c.table, c.substitution, value), c.found)
        << c.table << "/" << c.substitution;
    EXPECT_EQ(value, c.value) << c.table << "/" << c.substitution;
  }
  // The same clash with the rows the other way round: X now precedes "_Default". Together with
  // Shared this shows that the preference does not depend on row order.
  raw->Exec(
      "INSERT INTO DSSubstitutions VALUES ('Later', 'X', 'Same'), ('Later', '_Default', 'Same')");
  std::string value;
  ASSERT_TRUE(ledgery->GetSubstValue("Later", "Same", value));
  EXPECT_EQ(value, "X");
}

TEST_F(SubstitutionsTest, ATableReadsSortedByValueAndKeyedByIt) {
  ole::CollectionPtr values, substitutions;
  ledgery->GetSubstTable("service", values, substitutions);
  // The underscore sorts before "a" but after "A" and "B" in plain byte order, so "_Default" in
  // front shows that the sort does not compare raw bytes.
  EXPECT_EQ(TextsOf(*values), (Texts{"_Default", "A", "B"}));
  EXPECT_EQ(TextsOf(*substitutions), (Texts{"Other", "Alpha", "Beta"}));
  // Both collections use the value as key, so a substitution is fetched by its value, here in
  // another letter case.
  EXPECT_EQ(substitutions->Item("b").ToString(), "Beta");
  EXPECT_EQ(values->Item("_DEFAULT").ToString(), "_Default");

  // The pointers still hold the lists of Service. An unknown table must replace them with empty
  // collections, neither keep the old ones nor leave null.
  ledgery->GetSubstTable("Nowhere", values, substitutions);
  EXPECT_EQ(values->Count() + substitutions->Count(), 0);

  ole::CollectionPtr tables;
  ledgery->GetSubstTables(tables);
  // Twelve rows, but four distinct table names.
  EXPECT_EQ(tables->Count(), 4);
  for (const char* name : {"Service", "Letters", "Twice", "Shared"})
    EXPECT_TRUE(tables->Contains(name)) << name;
}

TEST_F(SubstitutionsTest, ATableIsReplacedWrittenExactlyAndRemovedByEmptyLists) {
  // The two lists are paired by position, and the rows are written in list order without sorting.
  // The apostrophes, quotes and brackets must arrive as plain text.
  ledgery->SetSubstTable("Service", CollectionOf({"O'Brien", "_Default", "\"Q\""}),
                                     CollectionOf({"it's", "None", "[quoted]"}));
  EXPECT_EQ(Table("Service"),
            (Rows{{"O'Brien", "it's"}, {"_Default", "None"}, {"\"Q\"", "[quoted]"}}));
  std::string text;
  ASSERT_TRUE(ledgery->GetSubstitution("Service", "o'brien", text));
  EXPECT_EQ(text, "it's");

  // A table exists through its rows alone: writing to an unused name creates it, and the empty
  // lists below make Service disappear from GetSubstTables().
  ledgery->SetSubstTable("New One", CollectionOf({"1"}), CollectionOf({"One"}));
  EXPECT_EQ(Table("New One"), (Rows{{"1", "One"}}));

  ledgery->SetSubstTable("Service", ole::Collection(), ole::Collection());
  EXPECT_TRUE(Table("Service").empty());
  ole::CollectionPtr tables;
  ledgery->GetSubstTables(tables);
  EXPECT_FALSE(tables->Contains("Service"));
  EXPECT_TRUE(tables->Contains("New One"));
  EXPECT_EQ(Table("Letters"), (Rows{{"A", "Alpha"}}));  // other tables stay as they were
}

TEST_F(SubstitutionsTest, AFailedReplacementKeepsTheFormerRows) {
  raw->Exec(
      "CREATE TRIGGER refuse BEFORE INSERT ON DSSubstitutions WHEN NEW.sValue = 'Bad' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  const Rows before = Table("Service");
  struct Case {
    std::string name;
    Texts values, substitutions;
  };
  // Both cases fail at the third pair: E has no partner, and "Bad" is refused by the trigger. C
  // and D would go in without trouble, so finding the former rows afterwards shows that a
  // replacement takes effect as a whole or not at all.
  const Case cases[] = {
      {"fewer substitutions than values", {"C", "D", "E"}, {"Gamma", "Delta"}},
      {"an insert refused", {"C", "D", "Bad"}, {"Gamma", "Delta", "Worse"}},
  };
  for (const Case& c : cases) {
    ExpectMemberError(
        [&] {
          ledgery->SetSubstTable("Service", CollectionOf(c.values),
                                       CollectionOf(c.substitutions));
        },
        2556, "SetSubstTable", "Unable to update substitutions for table. Service");
    EXPECT_EQ(Table("Service"), before) << c.name;
  }
  // More substitutions than values: the extra ones are not written.
  ledgery->SetSubstTable("Service", CollectionOf({"C"}), CollectionOf({"Gamma", "Delta"}));
  EXPECT_EQ(Table("Service"), (Rows{{"C", "Gamma"}}));
}

TEST_F(SubstitutionsTest, TablesAreDeletedOneAfterTheOther) {
  // "Nowhere" has no rows, which is no error, and Twice after it is still deleted.
  ledgery->DeleteSubstTables(CollectionOf({"service", "Nowhere", "Twice"}));
  EXPECT_TRUE(Table("Service").empty());
  EXPECT_TRUE(Table("Twice").empty());
  EXPECT_EQ(Table("Letters").size(), 1u);

  // Unlike a replacement, a list of deletions is not undone as a whole when one of them fails:
  // Letters goes, then Shared is refused.
  raw->Exec(
      "CREATE TRIGGER keep BEFORE DELETE ON DSSubstitutions WHEN OLD.SubstTable = 'Shared' "
      "BEGIN SELECT RAISE(ABORT, 'kept'); END");
  ExpectMemberError(
      [&] {
        ledgery->DeleteSubstTables(CollectionOf({"Letters", "Shared"}));
      },
      2555, "DeleteSubstTables", "Unable to delete substitution tables.");
  EXPECT_TRUE(Table("Letters").empty());  // deleted before the failure: stays deleted
  EXPECT_EQ(Table("Shared").size(), 3u);
}

TEST_F(SubstitutionsTest, ValuesThatDifferOnlyInLetterCaseFailTheTableRead) {
  raw->Exec(
      "INSERT INTO DSSubstitutions VALUES ('Cases', 'a', 'small'), ('Cases', '0', 'zero'), "
      "('Cases', 'A', 'capital')");
  ole::CollectionPtr values, substitutions;
  ExpectMemberError([&] { ledgery->GetSubstTable("Cases", values, substitutions); }, 2553,
                    "GetSubstTable", "Unable to get substitutions for table. Cases");
  ASSERT_TRUE(values);  // the rows before the clash were taken
  // The digit sorts before the letters, so "0" and one of the two letters are in the collection
  // when the other letter arrives with a key that is already taken.
  EXPECT_EQ(values->Count(), 2);
  // Twice clashes in the same way, on its two "_Default" rows and again on D and d.
  ExpectMemberError([&] { ledgery->GetSubstTable("Twice", values, substitutions); }, 2553,
                    "GetSubstTable", "Unable to get substitutions for table. Twice");
  // A row that is found but has a NULL substitution counts as an error, not as a missing value:
  // the member raises instead of answering false.
  raw->Exec("INSERT INTO DSSubstitutions VALUES ('Nulls', 'N', NULL)");
  std::string text;
  ExpectMemberError([&] { (void)ledgery->GetSubstitution("Nulls", "N", text); }, 2553,
                    "GetSubstitution", "Unable to get substitutions for table. Nulls");
}

TEST_F(SubstitutionsTest, EveryMemberReportsItsOwnFailure) {
  // With the database closed no member can do its work. The three reads of a single table share
  // number 2553 and its message, so the member name is what tells them apart; listing, deleting
  // and writing have numbers of their own.
  Close();
  ole::CollectionPtr a, b;
  std::string text;
  ExpectMemberError([&] { ledgery->GetSubstTable("Service", a, b); }, 2553, "GetSubstTable",
                    "Unable to get substitutions for table. Service");
  ExpectMemberError([&] { ledgery->GetSubstTables(a); }, 2554, "GetSubstTables",
                    "Unable to get substitution tables.");
  ExpectMemberError([&] { ledgery->DeleteSubstTables(CollectionOf({"Service"})); }, 2555,
                    "DeleteSubstTables", "Unable to delete substitution tables.");
  // Even two empty lists need the database, since they stand for the removal of the rows.
  ExpectMemberError(
      [&] { ledgery->SetSubstTable("Service", ole::Collection(), ole::Collection()); }, 2556,
      "SetSubstTable", "Unable to update substitutions for table. Service");
  ExpectMemberError([&] { (void)ledgery->GetSubstitution("Service", "A", text); }, 2553,
                    "GetSubstitution", "Unable to get substitutions for table. Service");
  ExpectMemberError([&] { (void)ledgery->GetSubstValue("Service", "Alpha", text); }, 2553,
                    "GetSubstValue", "Unable to get substitutions for table. Service");
}

TEST_F(SubstitutionsTest, TheDialogsReachTheTablesByName) {
  // Called by name, a member answers true when it succeeds, also where the direct calls above use
  // no result.
  const ole::DispatchPtr object = ledgery;
  auto values = std::make_shared<ole::Collection>(CollectionOf({"1", "2"}));
  auto substitutions = std::make_shared<ole::Collection>(CollectionOf({"One", "Two"}));
  EXPECT_TRUE(
      ole::CallMethod(object, "SetSubstTable",
                      {ole::Variant("Numbers"), ole::Variant(values), ole::Variant(substitutions)})
          .ToBool());
  // The call writes its results back into this vector: slot 1 receives the values and slot 2 the
  // substitutions. The empty variants must therefore be there before the call.
  std::vector<ole::Variant> read{ole::Variant("Numbers"), ole::Variant(), ole::Variant()};
  EXPECT_TRUE(ole::CallByName(object, "GetSubstTable", ole::kMethod, read).ToBool());
  EXPECT_EQ(TextsOf(*std::dynamic_pointer_cast<ole::Collection>(read[2].ToObject())),
            (Texts{"One", "Two"}));
  std::vector<ole::Variant> back{ole::Variant("Numbers"), ole::Variant("Two"), ole::Variant()};
  EXPECT_TRUE(ole::CallByName(object, "GetSubstValue", ole::kMethod, back).ToBool());
  EXPECT_EQ(back[2].ToString(), "2");
  std::vector<ole::Variant> tables{ole::Variant()};
  EXPECT_TRUE(ole::CallByName(object, "GetSubstTables", ole::kMethod, tables).ToBool());
  // The four tables of the fixture and Numbers.
  EXPECT_EQ(std::dynamic_pointer_cast<ole::Collection>(tables[0].ToObject())->Count(), 5);
  auto names = std::make_shared<ole::Collection>(CollectionOf({"Numbers"}));
  EXPECT_TRUE(ole::CallMethod(object, "DeleteSubstTables", {ole::Variant(names)}).ToBool());
  EXPECT_TRUE(Table("Numbers").empty());
}

}  // namespace
}  // namespace ledgery::test

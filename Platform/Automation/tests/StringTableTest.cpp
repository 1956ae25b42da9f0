/*
 * Exercises the table that maps row numbers to texts, together with the errors and messages built
 * from its rows. A row is a number, optionally a name, then a tab and the text. Load() answers an
 * empty text for a number without a row, so Has() is what tells a missing row from an empty one.
 * The parsing rules are tried on a table written out in the test, the rest on the compiled one.
 */
#include <gtest/gtest.h>

#include "Automation/AutomationError.h"
#include "Automation/StringTable.h"
#include "AutomationTestStrings.h"

// The table in tests/data/TestStrings.txt, compiled in as every library's table is.
std::string_view AutomationTestStrings();

namespace {

using ole::StringTable;

// The table is parsed on the first call and then shared; it is const, so no test can change it for
// the next.
const StringTable& Compiled() {
  static const StringTable table(AutomationTestStrings());
  return table;
}

struct RowCase {
  std::int32_t id;
  const char* text;
};
void PrintTo(const RowCase& c, std::ostream* os) { *os << c.id; }

class CompiledTableTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(CompiledTableTest, LoadsTheRowAsWritten) {
  EXPECT_EQ(Compiled().Load(GetParam().id), GetParam().text);
}

// An empty result has more than one cause: 1000 is a marker row, while 1999 is no row at all.
INSTANTIATE_TEST_SUITE_P(
    StringTable, CompiledTableTest,
    ::testing::Values(RowCase{1001, "Add Components to Project"},
                      RowCase{1002, "Open the project \"%1\" in %2?"},
                      RowCase{1003, "First line\nSecond line"}, RowCase{1004, "Column\tColumn"},
                      RowCase{1401, "Software\\Tavlo\\Solution\\Kesmar 6.0"},
                      RowCase{1251, "REMEMBER: back up the project first."}, RowCase{1252, ""},
                      RowCase{2532, "Could not add the record."}, RowCase{1000, ""},
                      RowCase{1250, ""}, RowCase{1999, ""}, RowCase{-1, ""}));

TEST(StringTable, MarkerRowsExistButAreNeverShown) {
  const StringTable& t = Compiled();
  EXPECT_TRUE(t.Has(1000));
  EXPECT_TRUE(t.IsMarker(1000));
  EXPECT_EQ(t.Load(1000), "");
  EXPECT_FALSE(t.IsMarker(1251)) << "only \"REM - \" marks a row";
  EXPECT_FALSE(t.Has(1999));
  EXPECT_FALSE(t.IsMarker(1999));
  EXPECT_EQ(t.Size(), 10u);
}

TEST(StringTable, LinesThatAreNoRowsAreSkipped) {
  // Four rows remain: 10, 11, 13 and 14, with 11 counted once. After the number may come a blank
  // and one name, so 12 fails for lack of a name, 15 for the blanks in it and 16 for the
  // semicolon.
  const StringTable t(
      "# a comment\n"
      "10\tten\r\n"
      "no tab here\n"
      "x1\tnot a number\n"
      "12 \tblank after the number\n"
      "\n"
      "11\tfirst\n"
      "11\tsecond\n"
      "13\ttrailing backslash \\\n"
      "14 NamedRow\ta row with the name of its constant\n"
      "15 not a name\tskipped\n"
      "16 Name;\tskipped");
  EXPECT_EQ(t.Load(10), "ten") << "a carriage return ends the line";
  EXPECT_EQ(t.Load(11), "second") << "a later row replaces an earlier one";
  EXPECT_EQ(t.Load(13), "trailing backslash \\");
  EXPECT_EQ(t.Load(14), "a row with the name of its constant")
      << "the name is not part of the text";
  EXPECT_FALSE(t.Has(12));
  EXPECT_FALSE(t.Has(15));
  EXPECT_FALSE(t.Has(16));
  EXPECT_EQ(t.Size(), 4u);
  EXPECT_EQ(StringTable().Load(1), "");
}

TEST(StringTable, ObjectErrorsCarryTheBasePlusTheRowAndItsText) {
  try {
    ole::RaiseObjectError(Compiled(), automation_test::str::kAddRecordFailed,
                          "cLedgery::AddRecord");
    // Without this line a call that raised nothing would pass.
    FAIL() << "no error";
  } catch (const ole::AutomationError& e) {
    // 2532 is 0x9E4, added to the base 0x80040000.
    EXPECT_EQ(e.Number(), ole::ToErrorNumber(0x800409E4u));
    EXPECT_EQ(e.Number(), ole::ObjectError(2532));
    EXPECT_EQ(e.Source(), "cLedgery::AddRecord");
    EXPECT_EQ(e.Description(), "Could not add the record.");
  }
}

// Marks are filled by position, %1 from the first argument. The percent sign in "100%" has no
// number after it and stays.
TEST(StringTable, MessagesTakeTheirArgumentsInPlace) {
  const std::string text = Compiled().Load(automation_test::str::kOpenProjectIn);
  EXPECT_EQ(ole::FormatMessage(text, {"Plant 7", "/projects"}),
            "Open the project \"Plant 7\" in /projects?");
  EXPECT_EQ(ole::FormatMessage(text, {"Plant 7"}), "Open the project \"Plant 7\" in %2?")
      << "a missing argument leaves its mark";
  EXPECT_EQ(ole::FormatMessage("100%", {"x"}), "100%");
}

}  // namespace

/*
 * Checks how a stored tag format becomes a component's tag number at run time and a sample text at
 * design time, and how input that does not fit is refused. A storage text holds five parts split
 * by tabs: expression, counter start, counter digits, counter fields, and substitution tables by
 * field token. The fixture supplies a datasheet and substitution tables, and its helpers build
 * expressions in a fixed order: tables, datasheet and mode first, then the storage text, then
 * values and counter, and the calculation last. The closing tests ask the ledger directly for
 * formats and substitutions.
 */
#include <gtest/gtest.h>

#include <functional>

#include <map>
#include <string>
#include <vector>

#include "LedgeryDLL/Common/IMessages.h"
#include "LedgeryDLL/Data/CTagExpression.h"
#include "LedgeryFixture.h"

namespace ledgery::test {
namespace {

// An array that was not allocated reads as an empty list, so a test can compare it like any other.
std::vector<std::string> Texts(const ole::SafeArray& array) {
  return array.IsAllocated() ? array.ToStrings() : std::vector<std::string>{};
}

// One row of raw values in the order of the expression's unique fields.
ole::Variant ValuesRow(const std::vector<std::string>& values) {
  // The arguments are bounds, not sizes: row 0 to 0 and columns 0 to n - 1, so two values give
  // columns 0 to 1. An empty list would ask for an upper bound of -1.
  ole::SafeArray row = ole::SafeArray::Matrix(0, 0, 0, static_cast<std::int32_t>(values.size()) - 1);
  for (std::size_t i = 0; i < values.size(); ++i) row.Set(0, static_cast<std::int32_t>(i), values[i]);
  return ole::Variant(row);
}

// A datasheet Pump whose fields have defaults, for samples, and a
// substitution table Areas.
class TagExpressionTest : public DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    Open();
    AddDatasheet("Pump", "Equipment");
    // These defaults show up in the expected samples: Service gives P, Area gives 10 and Size
    // gives 4 with an inch mark.
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"Service", "P"}, {"Area", "10"}, {"Size", "4\""}}) {
      cFieldInfo field;
      field.SetDefaultValue(value);
      ASSERT_TRUE(ledgery->DBAddField("Pump", name, field));
    }
    project->Load(*ledgery);
    // Areas has a _Default row and Letters has none, so an unlisted value gets Other from the
    // first and fails in the second. Tests of both outcomes depend on this difference.
    raw->Exec(
        "INSERT INTO DSSubstitutions VALUES ('Areas', '10', 'North'), ('Areas', '_Default', 'Other'), "
        "('Letters', 'A', 'Alpha')");
  }

  // A run-time expression loaded with a component's values and counter.
  CTagExpression RunTime(const std::string& storage, const std::vector<std::string>& values,
                         std::int32_t counter) {
    // The mode comes before the storage text because an empty format means the Tag field at run
    // time but no field at design time. Values can only follow the storage text, which decides the
    // unique fields they are matched to by position.
    CTagExpression tag(ledgery->Context());
    tag.SetSubstitutions(ledgery->Substitutions());
    tag.SetDatasheet("Pump");
    tag.SetRunTimeMode(true);
    tag.SetStorageText(storage);
    // A format with only a counter has no unique fields and takes no row. An empty format still
    // passes this check, since its one field is Tag.
    if (!tag.UniqueFieldNames().empty()) tag.SetFieldValues(ValuesRow(values));
    tag.SetCounterValue(counter);
    tag.CalculateTagNumber();
    return tag;
  }

  // Run-time mode stays off, so the sample is ready once the storage text is set, with no values
  // and no calculation.
  CTagExpression DesignTime(const std::string& storage) {
    CTagExpression tag(ledgery->Context());
    tag.SetSubstitutions(ledgery->Substitutions());
    tag.SetDatasheet("Pump");
    tag.SetStorageText(storage);
    return tag;
  }
};

// One format with the texts expected from it. The first three results come from a run-time
// expression and its values, the sample from a separate design-time one.
struct FormatCase {
  const char* name;
  std::string storage;
  std::vector<std::string> values;  // by unique field
  std::int32_t counter;
  std::string single;
  std::string multi;
  std::string sample;  // from the fields' defaults and the counter start
};

// Digits are a minimum width: with 3, 7 gives 007, 1234 stays whole, and -7 gives -007 with the
// sign outside the padding. A line break becomes a space in the single-line text but stays in the
// multi-line text and the sample. In SubstitutionFallsBack the value 77 is not in Areas and gives
// Other, while the sample looks up the default 10 and gives North.
const FormatCase kFormats[] = {
    {"FieldDashPaddedCounter", "[Service]-[Counter]\t1\t3\t\t<None>", {"P"}, 7, "P-007", "P-007", "P-001"},
    {"LineBreakBetweenTokens", "[Area]\r\n[Counter]\t1\t0\t\t<None>", {"A1"}, 7, "A1 7", "A1\r\n7", "10\r\n1"},
    {"LiteralEndsAtTheLineBreak", "[Size]-\r\nX\t1\t0\t\t<None>", {"4"}, 1, "4- X", "4-\r\nX", "4\"-\r\nX"},
    {"CounterTwice", "[Counter]/[Counter]\t5\t2\t\t", {}, 5, "05/05", "05/05", "05/05"},
    {"LongerNumberShownWhole", "[Service][Counter]\t1\t3\t\t<None>", {"V"}, 1234, "V1234", "V1234", "P001"},
    {"NegativeKeepsItsSign", "[Counter]\t-3\t3\t\t", {}, -7, "-007", "-007", "-003"},
    {"UpperLetters", "[Area]-[Counter]\tA\t0\t\t<None>", {"B2"}, 28, "B2-BB", "B2-BB", "10-A"},
    {"LowerLettersFromTheLength", "[Counter]\taa\t0\t\t", {}, 53, "aaa", "aaa", "aa"},
    {"SubstitutedValue", "[Area]-[Service]\t1\t0\t\tAreas,<None>", {"10", "P"}, 1, "North-P", "North-P", "North-P"},
    {"SubstitutionFallsBack", "[Area]\t1\t0\t\tAreas", {"77"}, 1, "Other", "Other", "North"},
    {"SameFieldTwice", "[Area]-[Area]\t1\t0\t\t<None>,<None>", {"7"}, 1, "7-7", "7-7", "10-10"},
};

// GoogleTest finds this overload by argument type and prints the case name instead of the struct's
// raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

// Adds the parameter to the existing fixture, so each case runs with the same datasheet and
// substitution tables.
class TagFormats : public TagExpressionTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(TagFormats, GiveTheirTagAndSample) {
  const FormatCase& c = GetParam();
  const CTagExpression tag = RunTime(c.storage, c.values, c.counter);
  EXPECT_EQ(tag.SingleLineText(), c.single);
  EXPECT_EQ(tag.MultiLineText(), c.multi);
  EXPECT_TRUE(tag.TagFormatSet());
  EXPECT_EQ(DesignTime(c.storage).SampleText(), c.sample);
  // The streamed operand is evaluated only when the check fails, so front() is not called on an
  // empty list in a passing run.
  EXPECT_TRUE(MessageBoxes().empty()) << Messages().front();
}

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Table, TagFormats, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

// Letters repeat rather than carry: counter n shows letter (n - 1) % 26, written (n - 1) / 26 + 1
// times. For 28 that is letter 1, B, twice, so BB follows AA where a spreadsheet column would read
// AB.
TEST_F(TagExpressionTest, LetterCountersRunThroughTheAlphabetAndRepeat) {
  const std::pair<std::int32_t, const char*> expected[] = {{1, "A"},  {26, "Z"},  {27, "AA"},
                                                           {28, "BB"}, {52, "ZZ"}, {53, "AAA"}};
  for (const auto& [counter, text] : expected)
    EXPECT_EQ(RunTime("[Counter]\tA\t0\t\t", {}, counter).SingleLineText(), text) << counter;
  // The start text is turned back into a number by the same rule: BB is one full alphabet of 26
  // plus 2, so 28. Lower case counts alike.
  EXPECT_EQ(DesignTime("[Counter]\tA\t0\t\t").CounterStartValue(), 1);
  EXPECT_EQ(DesignTime("[Counter]\tBB\t0\t\t").CounterStartValue(), 28);
  EXPECT_EQ(DesignTime("[Counter]\ta\t0\t\t").CounterStartValue(), 1);
}

TEST_F(TagExpressionTest, TheCounterNameIsExactCase) {
  // Only the exact spelling [Counter] is the counter; [counter] is taken as an ordinary field
  // name.
  CTagExpression tag = DesignTime("[counter]-[Counter]\t1\t0\t\t");
  EXPECT_EQ(Texts(tag.ExpressionFields()), std::vector<std::string>{"counter"});
  EXPECT_TRUE(tag.CounterPresent());
  // No field "counter": the samples are letters, after one warning.
  EXPECT_EQ(tag.SampleText(), "A-1");
  EXPECT_EQ(Messages(), std::vector<std::string>{"Error reading field info from database."});
  // Only the low byte of the style is compared, so higher flag bits do not affect the check.
  EXPECT_EQ(MessageBoxes().front().style & 0xFF, 48);
  EXPECT_EQ(MessageBoxes().front().title, "Kesmar");
}

TEST_F(TagExpressionTest, EmptyFormatAtRunTimeIsTheTagFieldAlone) {
  // The single value belongs to the implied Tag field and passes through unchanged: even the
  // single-line text keeps its line break, unlike breaks written in a format.
  const CTagExpression tag = RunTime("", {"P-101\r\nx"}, 0);
  EXPECT_EQ(Texts(tag.UniqueExpressionFields()), std::vector<std::string>{"Tag"});
  EXPECT_EQ(tag.SingleLineText(), "P-101\r\nx");
  EXPECT_FALSE(tag.TagFormatSet());

  // At design time an empty storage text yields defaults, start 1 and 0 digits, yet reads back as
  // empty rather than as those defaults joined by tabs. Calculating it gives an empty tag and no
  // error.
  CTagExpression design(ledgery->Context());
  design.SetStorageText("");
  EXPECT_EQ(design.ExpressionText(), "");
  EXPECT_EQ(design.CounterStart(), "1");
  EXPECT_EQ(design.CounterDigits(), 0);
  EXPECT_EQ(design.ExpressionFields().Count(), 0);
  EXPECT_EQ(design.StorageText(), "");
  design.CalculateTagNumber();
  EXPECT_EQ(design.SingleLineText(), "");
}

TEST_F(TagExpressionTest, StorageTextReadsBackWithAllFiveParts) {
  // The two tables belong to [Area] and [Service] in token order; [Counter] takes no entry in that
  // list.
  const std::string storage = "[Area]-[Service]-[Counter]\tA\t2\tArea,Service\tAreas,<None>";
  CTagExpression tag = DesignTime(storage);
  EXPECT_EQ(tag.ExpressionText(), "[Area]-[Service]-[Counter]");
  EXPECT_EQ(tag.CounterStart(), "A");
  EXPECT_EQ(tag.CounterDigits(), 2);
  EXPECT_EQ(Texts(tag.CounterFields()), (std::vector<std::string>{"Area", "Service"}));
  EXPECT_EQ(Texts(tag.FieldSubTables()), (std::vector<std::string>{"Areas", "<None>"}));
  EXPECT_EQ(tag.StorageText(), storage);

  // Without a fifth part every field token outside run time has no table.
  EXPECT_EQ(Texts(DesignTime("[Area]-[Service]\t1\t0\t\t").FieldSubTables()),
            (std::vector<std::string>{"<None>", "<None>"}));
}

TEST_F(TagExpressionTest, SubstitutionTablesStayWithTokenPositions) {
  CTagExpression tag = DesignTime("[Area]-[Service]\t1\t0\t\tAreas,<None>");
  // Tables are tied to a token's position, not its field. With [Size] put in front, Areas now
  // applies to Size, Area gets the second entry, <None>, and the new third position is filled with
  // <None>.
  tag.SetExpressionText("[Size][Area]-[Service]");
  EXPECT_EQ(Texts(tag.FieldSubTables()), (std::vector<std::string>{"Areas", "<None>", "<None>"}));
  // Size's default 4" is not listed in Areas: its fallback shows.
  EXPECT_EQ(tag.SampleText(), "Other10-P");
  // Two tables are accepted while the expression still has three field tokens. After the next
  // change, position 1 is Service without a table and position 2 is Area with Areas, hence
  // P-North.
  tag.SetFieldSubTables(ole::Variant(ole::SafeArray::OfStrings({"<None>", "Areas"})));
  tag.SetExpressionText("[Service]-[Area]");
  EXPECT_EQ(Texts(tag.FieldSubTables()), (std::vector<std::string>{"<None>", "Areas"}));
  EXPECT_EQ(tag.SampleText(), "P-North");
}

TEST_F(TagExpressionTest, CaretStepsOverWholeTokens) {
  CTagExpression tag(ledgery->Context());
  tag.SetExpressionText("[Ab]x");
  // Inside a token the two results are the distances to its start and its end. [Ab] spans 0 to 4,
  // so caret 1 gives 1 and 3, and the pair adds up to 4. At a token's edge or in plain text both
  // are 0.
  const std::int16_t before[] = {0, 1, 2, 3, 0, 0};
  const std::int16_t after[] = {0, 3, 2, 1, 0, 0};
  for (std::int16_t p = 0; p <= 5; ++p) {
    EXPECT_EQ(tag.BeforeSelection(p), before[p]) << p;
    EXPECT_EQ(tag.AfterSelection(p), after[p]) << p;
  }
  // The text has 5 characters, so 5, the caret after the last one, is still valid and 6 is not.
  EXPECT_THROW(tag.BeforeSelection(6), ole::AutomationError);
  EXPECT_THROW(tag.AfterSelection(-1), ole::AutomationError);
}

TEST_F(TagExpressionTest, AFieldTwiceHasOneValue) {
  CTagExpression tag = RunTime("[Area]-[Area]\t1\t0\t\t<None>,<None>", {"7"}, 1);
  EXPECT_EQ(Texts(tag.ExpressionFields()), (std::vector<std::string>{"Area", "Area"}));
  EXPECT_EQ(Texts(tag.UniqueExpressionFields()), std::vector<std::string>{"Area"});
  // Dimension 2 counts the columns: one value serves both [Area] tokens.
  EXPECT_EQ(tag.FieldValues().Count(2), 1);
  EXPECT_EQ(tag.GetFieldValue("Area"), "7");
  // Field names match by exact case, and an unknown name gives an empty text rather than an error.
  EXPECT_EQ(tag.GetFieldValue("area"), "");
}

TEST_F(TagExpressionTest, ASubstitutionTheTableLacksShowsAnErrorMark) {
  // Z is not listed in Letters, which has no _Default row to fall back on. The tag gets a visible
  // mark and one warning is sent; nothing is thrown.
  const CTagExpression tag = RunTime("[Service]\t1\t0\t\tLetters", {"Z"}, 1);
  EXPECT_EQ(tag.SingleLineText(), "_Error_");
  EXPECT_EQ(Messages(), std::vector<std::string>{"Error reading substitution value from database."});
}

// An expression reaches substitution tables and sends its warnings only
// through what it is given: without tables no value has a substitution.
TEST_F(TagExpressionTest, SubstitutionsAndWarningsGoThroughWhatTheExpressionIsGiven) {
  // Collects the warnings and drops log entries, so the test can tell its own receiver from the
  // ledger's.
  class Warnings : public IMessages {
   public:
    void Warn(std::string_view text) override { shown.emplace_back(text); }
    void Log(std::int32_t, std::string_view, std::string_view) override {}
    std::vector<std::string> shown;
  };
  // Declared before the expression, so it is destroyed after it; the expression still sends to
  // this object long after SetMessages returns.
  Warnings warnings;
  CTagExpression tag(ledgery->Context());
  tag.SetMessages(warnings);
  tag.SetDatasheet("Pump");
  tag.SetRunTimeMode(true);
  tag.SetStorageText("[Area]\t1\t0\t\tAreas");
  tag.SetFieldValues(ValuesRow({"10"}));
  tag.CalculateTagNumber();
  // The value 10 is listed in Areas, so the mark comes from the expression having no tables yet,
  // not from a missing row.
  EXPECT_EQ(tag.SingleLineText(), "_Error_");
  EXPECT_EQ(warnings.shown, std::vector<std::string>{"Error reading substitution value from database."});
  EXPECT_TRUE(Messages().empty());

  tag.SetSubstitutions(ledgery->Substitutions());
  tag.SetFieldValues(ValuesRow({"10"}));
  tag.CalculateTagNumber();
  EXPECT_EQ(tag.SingleLineText(), "North");
  // Still the one warning from before: a substitution that is found sends none.
  EXPECT_EQ(warnings.shown.size(), 1u);
}

TEST_F(TagExpressionTest, WrongInputsFailTheAssignment) {
  const std::string bad[] = {
      "[Area]-[Counter\t1\t0\t\t",  // "[" without "]"
      "[Area]\t1\tthree\t\t",       // digits that are no number
      "[Area]\t1",                  // fewer than three parts
      "[Area]\t\t0\t\t",            // no counter start
      "[Area]\t40000\t0\t\t",       // a start past 16 bits
  };
  for (const std::string& storage : bad) {
    // Each text gets a new expression, so a failed assignment cannot affect the next case.
    CTagExpression tag(ledgery->Context());
    tag.SetRunTimeMode(true);
    EXPECT_THROW(tag.SetStorageText(storage), ole::AutomationError) << storage;
  }
  CTagExpression tag(ledgery->Context());
  // One bracket of each kind but in the wrong order: equal numbers are not enough. The expression
  // text is checked at design time too.
  EXPECT_THROW(tag.SetExpressionText("x]y[z"), ole::AutomationError);
}

TEST_F(TagExpressionTest, RunTimeValuesMustFitTheExpression) {
  CTagExpression tag(ledgery->Context());
  tag.SetDatasheet("Pump");
  tag.SetRunTimeMode(true);
  tag.SetStorageText("[Area]-[Service]\t1\t0\t\t");
  // Too many values for the fields.
  EXPECT_THROW(tag.SetFieldValues(ValuesRow({"1", "2", "3"})), ole::AutomationError);
  // Stored with fewer tables than field tokens.
  tag.SetStorageText("[Area]-[Service]\t1\t0\t\tAreas");
  // Two values fit the two fields; the single table is what fails. At run time a short table list
  // is not filled up with <None> as it is when a design-time expression grows.
  EXPECT_THROW(tag.SetFieldValues(ValuesRow({"10", "P"})), ole::AutomationError);
  // Fewer values leave the other fields empty.
  tag.SetStorageText("[Area]-[Service]\t1\t0\t\t<None>,<None>");
  tag.SetFieldValues(ValuesRow({"10"}));
  tag.CalculateTagNumber();
  // The dash is literal text and stays although Service is empty.
  EXPECT_EQ(tag.SingleLineText(), "10-");
  // A run-time instance holds no samples to rebuild.
  EXPECT_THROW(tag.SetCounterStart("5"), ole::AutomationError);
}

// Values given as texts work as the same values given as a row: fewer
// leave the other fields empty, each call replaces what the one before set,
// and more values than fields are refused.
TEST_F(TagExpressionTest, ValuesGivenAsTextsWorkAsARowOfThem) {
  using Setter = std::function<void(CTagExpression&, const std::vector<std::string>&)>;
  const std::pair<const char*, Setter> setters[] = {
      {"row", [](CTagExpression& tag, const std::vector<std::string>& v) { tag.SetFieldValues(ValuesRow(v)); }},
      {"texts",
       [](CTagExpression& tag, const std::vector<std::string>& v) {
         // The setter is handed a copy, so the step's values stay intact for the comparisons that
         // follow.
         tag.SetFieldValueTexts(std::vector<std::string>(v));
       }},
  };
  struct Step {
    std::vector<std::string> values;
    const char* tag;
  };
  // The short step sits between two full ones: if values were merged instead of replaced, the
  // second would read 20-P, with P left from the first.
  const Step steps[] = {{{"10", "P"}, "10-P"}, {{"20"}, "20-"}, {{"30", "Q"}, "30-Q"}};
  for (const auto& [way, set] : setters) {
    SCOPED_TRACE(way);
    CTagExpression tag(ledgery->Context());
    tag.SetDatasheet("Pump");
    tag.SetRunTimeMode(true);
    tag.SetStorageText("[Area]-[Service]\t1\t0\t\t<None>,<None>");
    for (const Step& step : steps) {
      set(tag, step.values);
      tag.CalculateTagNumber();
      EXPECT_EQ(tag.SingleLineText(), step.tag);
      // The stored values are as many as were given, so after the second step there is one text,
      // not a second empty one.
      EXPECT_EQ(Texts(tag.FieldValues()), step.values);
      EXPECT_EQ(tag.GetFieldValue("Service"), step.values.size() > 1 ? step.values[1] : "");
    }
    EXPECT_THROW(set(tag, {"1", "2", "3"}), ole::AutomationError);
  }
}

TEST_F(TagExpressionTest, ReadingTheFormatOfAnUnknownDatasheetIsTheMembersError) {
  std::string format = "kept";
  ExpectMemberError([&] { (void)ledgery->GetTagFormat("Nowhere", format); }, 2557, "GetTagFormat",
                    "Unable to get tag info for datasheet. Nowhere");
  // The output text is untouched when the call fails, so a caller keeps what it had.
  EXPECT_EQ(format, "kept");

  // The format is written straight into the table while the ledger is open, and the next call
  // returns it. The datasheet name is matched without regard to letter case.
  raw->Exec("UPDATE DSInfo SET TagFormat = '[Area]\t1\t0\t\t<None>' WHERE DatasheetName = 'Pump'");
  ASSERT_TRUE(ledgery->GetTagFormat("PUMP", format));
  EXPECT_EQ(format, "[Area]\t1\t0\t\t<None>");
}

TEST_F(TagExpressionTest, SubstitutionsPreferTheListedValue) {
  std::string text;
  EXPECT_TRUE(ledgery->GetSubstitution("Areas", "10", text));
  EXPECT_EQ(text, "North");
  EXPECT_TRUE(ledgery->GetSubstitution("Areas", "B", text));
  EXPECT_EQ(text, "Other");
  // The listed value is A: unlike field names in an expression, values match in either letter
  // case.
  EXPECT_TRUE(ledgery->GetSubstitution("Letters", "a", text));
  EXPECT_EQ(text, "Alpha");
  EXPECT_FALSE(ledgery->GetSubstitution("Letters", "B", text));
  // A failed lookup empties the output, so Alpha from the call before does not linger.
  EXPECT_EQ(text, "");
  // Two _Default rows count as no fallback: the unlisted B still fails, while A is answered from
  // its own row.
  raw->Exec("INSERT INTO DSSubstitutions VALUES ('Letters', '_Default', 'X'), ('Letters', '_Default', 'Y')");
  EXPECT_FALSE(ledgery->GetSubstitution("Letters", "B", text));
  EXPECT_TRUE(ledgery->GetSubstitution("Letters", "A", text));
}

}  // namespace
}  // namespace ledgery::test

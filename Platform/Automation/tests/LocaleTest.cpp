/*
 * Checks how numbers are written and read under a locale, either passed in or taken from the
 * current one. Parameter tables hold the values and expected texts, and the tests run them under
 * the invariant locale, a locale with a decimal comma, or both. LocaleScope changes the current
 * locale for a block and puts the old one back, and the tests of default arguments rely on that,
 * since they expect the invariant locale at their start. ParseNumber takes the whole text or
 * nothing, whereas ParseLeadingNumber reads as far as it can and ignores the locale.
 */
#include <gtest/gtest.h>

#include <optional>

#include "Automation/AutomationError.h"
#include "Automation/Locale.h"
#include "ErrorOf.h"

namespace {

using automation_test::ErrorOf;

// The fields are the lcid, then the decimal, thousands and list separators. Comma and point trade
// places compared with the invariant locale, so a function that ignored its locale would give a
// different text.
const ole::Locale kCommaDecimal{1031, ",", ".", ";"};

struct FormatCase {
  double value;
  const char* invariant;
  const char* commaDecimal;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the value instead of the
// raw bytes of the struct.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.value; }

class FormatNumberTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatNumberTest, WritesFifteenSignificantDigits) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(ole::FormatNumber(c.value, ole::Locale::Invariant()), c.invariant);
  EXPECT_EQ(ole::FormatNumber(c.value, kCommaDecimal), c.commaDecimal);
}

// Fifteen digits hide the binary error of 0.1 + 0.2 and end one third after fifteen threes.
// 123456789012345 still fits and stays plain, while 1e15 would need a sixteenth digit and turns to
// an exponent, which has at least two digits, as in 1.5E-07. Negative zero loses its sign.
INSTANTIATE_TEST_SUITE_P(
    Locale, FormatNumberTest,
    ::testing::Values(FormatCase{0, "0", "0"}, FormatCase{-0.0, "0", "0"},
                      FormatCase{1.5, "1.5", "1,5"}, FormatCase{-2.25, "-2.25", "-2,25"},
                      FormatCase{0.1 + 0.2, "0.3", "0,3"},
                      FormatCase{1.0 / 3.0, "0.333333333333333", "0,333333333333333"},
                      FormatCase{123456789012345.0, "123456789012345", "123456789012345"},
                      FormatCase{1e15, "1E+15", "1E+15"}, FormatCase{1e20, "1E+20", "1E+20"},
                      FormatCase{1.5e-7, "1.5E-07", "1,5E-07"},
                      FormatCase{0.0001, "0.0001", "0,0001"},
                      FormatCase{12345.678, "12345.678", "12345,678"}));

struct FixedCase {
  double value;
  int decimals;
  const char* expected;
};
void PrintTo(const FixedCase& c, std::ostream* os) { *os << c.value << " to " << c.decimals; }

class FormatFixedTest : public ::testing::TestWithParam<FixedCase> {};

// The nearest doubles to 2.675 and 1.005 lie slightly below those values, yet 2.68 and 1.01 are
// expected, so a half is judged by the decimal digits and not by the exact binary value.
TEST_P(FormatFixedTest, RoundsHalvesAwayFromZeroWithoutGrouping) {
  const FixedCase& c = GetParam();
  EXPECT_EQ(ole::FormatFixed(c.value, c.decimals, ole::Locale::Invariant()), c.expected)
      << c.value << " to " << c.decimals;
}

// A carry may lengthen the number, as 99.5 gives 100. A negative value that rounds to zero drops
// its sign, so -0.001 gives 0.00, and -1 decimals gives 7 without a fraction.
INSTANTIATE_TEST_SUITE_P(
    Locale, FormatFixedTest,
    ::testing::Values(
        FixedCase{0.125, 2, "0.13"}, FixedCase{-0.125, 2, "-0.13"}, FixedCase{2.675, 2, "2.68"},
        FixedCase{1.005, 2, "1.01"}, FixedCase{0.5, 0, "1"}, FixedCase{1.5, 0, "2"},
        FixedCase{2.5, 0, "3"}, FixedCase{-2.5, 0, "-3"}, FixedCase{2.4999, 0, "2"},
        FixedCase{99.5, 0, "100"}, FixedCase{9.995, 2, "10.00"}, FixedCase{0.0005, 3, "0.001"},
        FixedCase{0.0004, 3, "0.000"}, FixedCase{-0.001, 2, "0.00"}, FixedCase{0, 3, "0.000"},
        FixedCase{1234.5, 1, "1234.5"}, FixedCase{1234567.1, 3, "1234567.100"},
        FixedCase{12345678901.2, 0, "12345678901"}, FixedCase{1e20, 0, "100000000000000000000"},
        FixedCase{0.11811, 5, "0.11811"}, FixedCase{7, -1, "7"}));

TEST(LocaleFormat, FixedAndTrimmedUseTheLocalesSeparator) {
  EXPECT_EQ(ole::FormatFixed(0.125, 2, kCommaDecimal), "0,13");
  EXPECT_EQ(ole::FormatTrimmed(1.5, 4, kCommaDecimal), "1,5");
  // From here to the end of the test the comma locale is current, so the call without a locale
  // must pick it up.
  ole::LocaleScope scope(kCommaDecimal);
  EXPECT_EQ(ole::FormatFixed(3, 1), "3,0") << "the current locale is the default";
}

TEST(LocaleFormat, TrimmedDropsTrailingZeros) {
  // Rounding to four decimals comes before trimming: 0.12345 becomes 0.1235, and -0.00001 becomes
  // zero without a sign or a separator.
  const std::pair<double, const char*> cases[] = {{1.5, "1.5"},        {2.0, "2"},
                                                  {0.12345, "0.1235"}, {-0.00001, "0"},
                                                  {-1.25, "-1.25"},    {0.00005, "0.0001"}};
  for (const auto& [value, text] : cases)
    EXPECT_EQ(ole::FormatTrimmed(value, 4, ole::Locale::Invariant()), text) << value;
}

struct ParseCase {
  const char* text;
  // An empty optional means the text is refused, which keeps it apart from a text that reads as 0.
  std::optional<double> expected;
};
void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ParseInvariantTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseInvariantTest, ReadsTheWholeTextOrNothing) {
  EXPECT_EQ(ole::ParseNumber(GetParam().text, ole::Locale::Invariant()), GetParam().expected)
      << '"' << GetParam().text << '"';
  // What reads as a number begins as one, so a reader may pass by the rest.
  if (GetParam().expected) {
    EXPECT_TRUE(ole::BeginsAsNumber(GetParam().text, ole::Locale::Invariant()));
  }
}

// Blanks may stand around the number and after its sign, and &H and &O prefixes give base 16 and
// 8, so &H10 is 16 and &o17 is 15. A value beyond the range of a double, such as 1e400, gives
// nothing and not infinity.
INSTANTIATE_TEST_SUITE_P(
    Locale, ParseInvariantTest,
    ::testing::Values(ParseCase{"1.5", 1.5}, ParseCase{" 12 ", 12}, ParseCase{"-3", -3},
                      ParseCase{"+3", 3}, ParseCase{"- 3", -3}, ParseCase{"1,234.5", 1234.5},
                      ParseCase{".5", 0.5}, ParseCase{"5.", 5}, ParseCase{"1e3", 1000},
                      ParseCase{"1.5E-2", 0.015}, ParseCase{"&H10", 16}, ParseCase{"&o17", 15},
                      ParseCase{"", std::nullopt}, ParseCase{"  ", std::nullopt},
                      ParseCase{"abc", std::nullopt}, ParseCase{"12abc", std::nullopt},
                      ParseCase{"1.2.3", std::nullopt}, ParseCase{"1e", std::nullopt},
                      ParseCase{"-", std::nullopt}, ParseCase{",5", std::nullopt},
                      ParseCase{"&H", std::nullopt}, ParseCase{"&HG", std::nullopt},
                      ParseCase{"1e400", std::nullopt},
                      // Grouping separators only between groups of three digits.
                      ParseCase{"1,5", std::nullopt}, ParseCase{"12,34", std::nullopt},
                      ParseCase{"1,2345", std::nullopt}, ParseCase{"1234,567", std::nullopt},
                      ParseCase{"1,,234", std::nullopt}, ParseCase{"1,234,56", std::nullopt},
                      ParseCase{"1,", std::nullopt}, ParseCase{"1,.5", std::nullopt},
                      ParseCase{"1,234", 1234}, ParseCase{"-12,345,678.25", -12345678.25},
                      ParseCase{"123,456e2", 12345600}, ParseCase{"1234", 1234}));

class ParseCommaDecimalTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseCommaDecimalTest, ReadsWithTheLocalesSeparators) {
  // Here "1.234,5" reads as 1234.5, but "1.5" is refused because the point is the grouping
  // separator and only one digit follows it.
  EXPECT_EQ(ole::ParseNumber(GetParam().text, kCommaDecimal), GetParam().expected)
      << '"' << GetParam().text << '"';
  if (GetParam().expected) {
    EXPECT_TRUE(ole::BeginsAsNumber(GetParam().text, kCommaDecimal));
  }
}

TEST(LocaleParse, ATextBeginsAsANumberByItsFirstCharacterAfterBlanksAndSign) {
  struct Case {
    const char* text;
    bool invariant, commaDecimal;
  };
  // Only ",5" and ".5" depend on the locale, since a leading separator counts when it is the
  // decimal one. "&Q" passes on its first character alone, although no number follows.
  const Case cases[] = {{"7 bar", true, true},  {" - 3x", true, true}, {"&Q", true, true},
                        {",5", false, true},    {".5", true, false},   {"abc", false, false},
                        {"", false, false},     {"  ", false, false},  {"+", false, false},
                        {"- x1", false, false}, {"e5", false, false},  {"--1", false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(ole::BeginsAsNumber(c.text, ole::Locale::Invariant()), c.invariant) << '"' << c.text << '"';
    EXPECT_EQ(ole::BeginsAsNumber(c.text, kCommaDecimal), c.commaDecimal) << '"' << c.text << '"';
  }
}

INSTANTIATE_TEST_SUITE_P(Locale, ParseCommaDecimalTest,
                         ::testing::Values(ParseCase{"1,5", 1.5}, ParseCase{"1.234,5", 1234.5},
                                           ParseCase{"-0,25", -0.25}, ParseCase{",5", 0.5},
                                           ParseCase{"1,2,3", std::nullopt},
                                           ParseCase{"1.5", std::nullopt},
                                           ParseCase{"1.234.567", 1234567},
                                           ParseCase{"1,5e2", 150}));

TEST(LocaleParse, TheCurrentLocaleIsTheDefault) {
  // This first line needs the invariant locale to be current, so no earlier test may leave another
  // one behind.
  EXPECT_EQ(ole::ParseNumber("2.5"), 2.5);
  ole::LocaleScope scope(kCommaDecimal);
  EXPECT_EQ(ole::ParseNumber("2,5"), 2.5);
  // Writing and reading share the current locale: 0.1 becomes "0,1" and comes back as 0.1.
  EXPECT_EQ(ole::ParseNumber(ole::FormatNumber(0.1)), 0.1);
}

class ParseLeadingTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseLeadingTest, ReadsLenientlyWithADotWhateverTheLocale) {
  const ParseCase& c = GetParam();
  // The expected value is dereferenced unchecked, so every case of this suite must have one; text
  // without a leading number is expected as 0, not as an empty optional.
  EXPECT_EQ(ole::ParseLeadingNumber(c.text), *c.expected) << '"' << c.text << '"';
  ole::LocaleScope scope(kCommaDecimal);
  EXPECT_EQ(ole::ParseLeadingNumber(c.text), *c.expected) << '"' << c.text << "\" under a comma";
}

// Blanks are skipped even between digits, so "1 2 3" gives 123 and "2 E 3" gives 2000. Reading
// stops at the first character that cannot continue the number: "1.2.3" gives 1.2, and the
// unfinished exponent of "1e-" is dropped to leave 1.
INSTANTIATE_TEST_SUITE_P(Locale, ParseLeadingTest,
                         ::testing::Values(ParseCase{" .125", 0.125}, ParseCase{" .11811", 0.11811},
                                           ParseCase{"0", 0}, ParseCase{"1 2 3", 123},
                                           ParseCase{" -. 5", -0.5}, ParseCase{"12abc", 12},
                                           ParseCase{"abc", 0}, ParseCase{"", 0},
                                           ParseCase{"1.2.3", 1.2}, ParseCase{"0,5", 0},
                                           ParseCase{"1e2x", 100}, ParseCase{"1e", 1},
                                           ParseCase{"1e-", 1}, ParseCase{"--5", 0},
                                           ParseCase{"+7", 7}, ParseCase{"2 E 3", 2000}));

TEST(LocaleParse, ALeadingNumberTooLargeOverflows) {
  // ErrorOf gives 0 when nothing is raised, so returning infinity quietly would not pass.
  EXPECT_EQ(ErrorOf([] { (void)ole::ParseLeadingNumber("1e999"); }), ole::rt::kOverflow);
}

TEST(LocaleScope, RestoresThePreviousLocaleAndLeavesTheInvariantOneAlone) {
  // Held by value, so the last comparisons use the state from before both scopes.
  const ole::Locale before = ole::Locale::Current();
  {
    ole::LocaleScope outer(kCommaDecimal);
    {
      // Scopes undo in reverse order: 1036 is current inside this block, 1031 after it, and the
      // first locale after the outer one.
      ole::LocaleScope inner(ole::Locale{1036, ",", " ", ";"});
      EXPECT_EQ(ole::Locale::Current().lcid, 1036);
    }
    EXPECT_EQ(ole::Locale::Current().lcid, 1031);
    EXPECT_EQ(ole::Locale::Current().listSeparator, ";");
    EXPECT_EQ(ole::Locale::Invariant().decimalSeparator, ".");
  }
  EXPECT_EQ(ole::Locale::Current().lcid, before.lcid);
  EXPECT_EQ(ole::Locale::Current().decimalSeparator, before.decimalSeparator);
}

// This holds only while no LocaleScope is alive, so it also depends on other tests having closed
// theirs.
TEST(LocaleScope, TheDefaultLocaleIsTheInvariantOne) {
  const ole::Locale& current = ole::Locale::Current();
  EXPECT_EQ(current.lcid, 1033);
  EXPECT_EQ(current.decimalSeparator, ".");
  EXPECT_EQ(current.listSeparator, ",");
  EXPECT_EQ(current.thousandSeparator, ",");
}

}  // namespace

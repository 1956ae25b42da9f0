/*
 * Exercises the Variant: what each kind gives when read as a boolean, number, text, date or
 * object, which error a refused conversion raises, and how type codes, equality, copies and moves
 * behave. Numbers and texts convert by the current locale, which a LocaleScope replaces until its
 * block ends, so expectations with a decimal point are checked outside such a scope. Tables of
 * cases feed the parameterised tests, and ErrorOf turns a raised error into its number for
 * comparison.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Automation/Dictionary.h"
#include "Automation/Locale.h"
#include "Automation/SafeArray.h"
#include "Automation/Variant.h"
#include "ErrorOf.h"

namespace {

using automation_test::ErrorOf;
using ole::Variant;

// The comma is the decimal mark here, so 1.5 is written "1,5"; the tests use this locale to show
// that a conversion really asks the current one.
const ole::Locale kCommaDecimal{1031, ",", ".", ";"};

struct BoolCase {
  const char* name;
  Variant value;
  bool expected;
};
void PrintTo(const BoolCase& c, std::ostream* os) { *os << c.name; }

class ToBoolTest : public ::testing::TestWithParam<BoolCase> {};

// The 16-bit reading must follow the plain one: kTrue where that is true, kFalse where it is
// false.
TEST_P(ToBoolTest, ReadsWordsAndNumbers) {
  EXPECT_EQ(GetParam().value.ToBool(), GetParam().expected);
  EXPECT_EQ(GetParam().value.ToBool16(), GetParam().expected ? ole::kTrue : ole::kFalse);
}

// A number is true unless it is zero, and it is not rounded first: 0.5 and 0.001 would both round
// to 0, yet both are true. Text may hold the word in either case, with blanks around it, or a
// number.
INSTANTIATE_TEST_SUITE_P(Variant, ToBoolTest,
                         ::testing::Values(BoolCase{"TrueWord", Variant("True"), true},
                                           BoolCase{"UpperTrue", Variant("TRUE"), true},
                                           BoolCase{"LowerFalse", Variant("false"), false},
                                           BoolCase{"BlanksAroundWord", Variant(" True "), true},
                                           BoolCase{"MinusOneText", Variant("-1"), true},
                                           BoolCase{"ZeroText", Variant("0"), false},
                                           BoolCase{"FractionText", Variant("0.5"), true},
                                           BoolCase{"Integer", Variant(std::int16_t{2}), true},
                                           BoolCase{"ZeroLong", Variant(std::int32_t{0}), false},
                                           BoolCase{"SmallDouble", Variant(0.001), true},
                                           BoolCase{"Empty", Variant(), false},
                                           BoolCase{"BooleanTrue", Variant(true), true}),
                         [](const auto& info) { return std::string(info.param.name); });

// True becomes -1 and not the 1 that C++ would give, so arithmetic on a converted boolean must
// expect the minus sign. The word "True" takes the same road to -1, while other words raise a type
// mismatch.
TEST(VariantBoolean, TrueIsMinusOneAsEveryNumberAndTextAsWord) {
  const Variant t(true), f(false);
  EXPECT_EQ(t.ToInt16(), -1);
  EXPECT_EQ(t.ToInt32(), -1);
  EXPECT_EQ(t.ToDouble(), -1.0);
  EXPECT_EQ(f.ToInt32(), 0);
  EXPECT_EQ(t.ToString(), "True");
  EXPECT_EQ(f.ToString(), "False");
  EXPECT_EQ(Variant("True").ToInt32(), -1);
}

// Under this locale "0,5" is a half and so true, while "0,0" is zero and false.
TEST(VariantBoolean, NumberTextReadsInTheCurrentLocale) {
  ole::LocaleScope scope(kCommaDecimal);
  EXPECT_TRUE(Variant("0,5").ToBool());
  EXPECT_FALSE(Variant("0,0").ToBool());
}

struct RoundCase {
  double value;
  std::int32_t expected;
};
void PrintTo(const RoundCase& c, std::ostream* os) { *os << c.value; }

class RoundHalfEvenTest : public ::testing::TestWithParam<RoundCase> {};

// The same value goes in as a double, as Currency and as text, and each road must round alike.
// Halves go to the even neighbour: 0.5 gives 0, while 1.5 and 2.5 both give 2. The cases near a
// half use four decimals, as many as Currency keeps.
TEST_P(RoundHalfEvenTest, IntegerAndLongRoundHalvesToEven) {
  const auto [value, expected] = GetParam();
  EXPECT_EQ(Variant(value).ToInt16(), expected) << value;
  EXPECT_EQ(Variant(value).ToInt32(), expected) << value;
  EXPECT_EQ(Variant(ole::Currency::FromDouble(value)).ToInt32(), expected) << value;
  EXPECT_EQ(Variant(ole::FormatNumber(value)).ToInt16(), expected) << value;
}

// The range is checked after rounding: -32768.5 lies below the 16-bit minimum but rounds to the
// even -32768, which fits.
INSTANTIATE_TEST_SUITE_P(Variant, RoundHalfEvenTest,
                         ::testing::Values(RoundCase{0.5, 0}, RoundCase{1.5, 2}, RoundCase{2.5, 2},
                                           RoundCase{3.5, 4}, RoundCase{-0.5, 0},
                                           RoundCase{-1.5, -2}, RoundCase{-2.5, -2},
                                           RoundCase{2.4999, 2}, RoundCase{2.5001, 3},
                                           RoundCase{-32768.5, -32768}, RoundCase{32767.4, 32767}));

// Rounding halves upward would turn 2147483646.5 into 2147483647; the even neighbour is
// 2147483646. At the other end -2147483648.5 rounds to the minimum itself and is accepted.
TEST(VariantNarrowing, LongRoundsHalfToEvenAtItsLimits) {
  EXPECT_EQ(Variant(2147483646.5).ToInt32(), 2147483646);
  EXPECT_EQ(Variant(-2147483648.5).ToInt32(), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(Variant(std::int32_t{-32768}).ToInt16(), -32768);
}

// The conversion is part of the row, so one test body can cover conversions with different return
// types.
struct ErrorCase {
  const char* name;
  Variant value;
  std::function<void(const Variant&)> convert;
  ole::ErrorNumber expected;
};
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class ConversionErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ConversionErrorTest, RaisesTheRunTimeError) {
  const ErrorCase& c = GetParam();
  EXPECT_EQ(ErrorOf([&] { c.convert(c.value); }), c.expected);
}

// These wrappers drop the converted value, since only the raised error matters; the cast to void
// marks the result as ignored on purpose.
const auto kToBool = [](const Variant& v) { (void)v.ToBool(); };
const auto kToInt16 = [](const Variant& v) { (void)v.ToInt16(); };
const auto kToInt32 = [](const Variant& v) { (void)v.ToInt32(); };
const auto kToDouble = [](const Variant& v) { (void)v.ToDouble(); };
const auto kToSingle = [](const Variant& v) { (void)v.ToSingle(); };
const auto kToString = [](const Variant& v) { (void)v.ToString(); };
const auto kToObject = [](const Variant& v) { (void)v.ToObject(); };
const auto kToDate = [](const Variant& v) { (void)v.ToDate(); };

INSTANTIATE_TEST_SUITE_P(
    Variant, ConversionErrorTest,
    ::testing::Values(
        ErrorCase{"YesIsNoBoolean", Variant("yes"), kToBool, ole::rt::kTypeMismatch},
        ErrorCase{"EmptyTextIsNoBoolean", Variant(""), kToBool, ole::rt::kTypeMismatch},
        ErrorCase{"WordIsNoInteger", Variant("abc"), kToInt16, ole::rt::kTypeMismatch},
        ErrorCase{"EmptyTextIsNoNumber", Variant(""), kToDouble, ole::rt::kTypeMismatch},
        ErrorCase{"TrailingLettersAreNoNumber", Variant("12abc"), kToInt32, ole::rt::kTypeMismatch},
        ErrorCase{"NullAsInteger", Variant::Null(), kToInt16, ole::rt::kInvalidUseOfNull},
        ErrorCase{"NullAsBoolean", Variant::Null(), kToBool, ole::rt::kInvalidUseOfNull},
        ErrorCase{"NullAsText", Variant::Null(), kToString, ole::rt::kInvalidUseOfNull},
        ErrorCase{"IntegerOverflow", Variant(std::int32_t{32768}), kToInt16, ole::rt::kOverflow},
        ErrorCase{"IntegerOverflowAfterRounding", Variant(32767.5), kToInt16, ole::rt::kOverflow},
        ErrorCase{"IntegerUnderflow", Variant(-32769.0), kToInt16, ole::rt::kOverflow},
        ErrorCase{"IntegerOverflowFromText", Variant("40000"), kToInt16, ole::rt::kOverflow},
        ErrorCase{"LongOverflowAfterRounding", Variant(2147483647.5), kToInt32, ole::rt::kOverflow},
        ErrorCase{"NaNIsNoInteger", Variant(std::nan("")), kToInt16, ole::rt::kOverflow},
        ErrorCase{"SingleOverflow", Variant(1e39), kToSingle, ole::rt::kOverflow},
        ErrorCase{"ObjectIsNoNumber", Variant(std::make_shared<ole::Dictionary>()), kToDouble,
                  ole::rt::kTypeMismatch},
        ErrorCase{"ErrorValueIsNoNumber", Variant(ole::ErrorValue{5}), kToDouble,
                  ole::rt::kTypeMismatch},
        ErrorCase{"ArrayIsNoText", Variant(ole::SafeArray::Of({1, 2})), kToString,
                  ole::rt::kTypeMismatch},
        ErrorCase{"NumberIsNoObject", Variant(5), kToObject, ole::rt::kObjectRequired},
        ErrorCase{"WordIsNoDate", Variant("someday"), kToDate, ole::rt::kTypeMismatch},
        ErrorCase{"NoThirtiethOfFebruary", Variant("2/30/2000"), kToDate, ole::rt::kTypeMismatch},
        ErrorCase{"NoNegativeHour", Variant("-1:00"), kToDate, ole::rt::kTypeMismatch}),
    [](const auto& info) { return std::string(info.param.name); });

struct TextCase {
  const char* name;
  Variant value;
  const char* invariant;
  const char* commaDecimal;
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class NumberTextTest : public ::testing::TestWithParam<TextCase> {};

// The first check has to come before the scope is built, because the scope holds the comma locale
// until the test ends.
TEST_P(NumberTextTest, NumbersBecomeTextInTheCurrentLocale) {
  const TextCase& c = GetParam();
  EXPECT_EQ(c.value.ToString(), c.invariant);
  ole::LocaleScope scope(kCommaDecimal);
  EXPECT_EQ(c.value.ToString(), c.commaDecimal);
}

// Doubles show at most 15 significant digits, so 2/3 ends in a rounded 7. A single shows 7, which
// hides that 0.1f is really about 0.100000001. Whole numbers get no thousands mark in either
// locale.
INSTANTIATE_TEST_SUITE_P(
    Variant, NumberTextTest,
    ::testing::Values(
        TextCase{"Double", Variant(1.5), "1.5", "1,5"},
        TextCase{"NegativeInteger", Variant(std::int16_t{-5}), "-5", "-5"},
        TextCase{"Long", Variant(std::int32_t{123456}), "123456", "123456"},
        TextCase{"SingleShowsSevenDigits", Variant(0.1f), "0.1", "0,1"},
        TextCase{"Currency", Variant(ole::Currency::FromDouble(2.25)), "2.25", "2,25"},
        TextCase{"FifteenDigits", Variant(2.0 / 3.0), "0.666666666666667", "0,666666666666667"},
        TextCase{"Large", Variant(1e20), "1E+20", "1E+20"}, TextCase{"Empty", Variant(), "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Reading follows the same locale as writing, so 1.25 goes out as "1,25" and comes back unchanged
// within one scope. "-2,5" also rounds half to even, giving -2.
TEST(VariantNumberText, TextReadsAsANumberInTheCurrentLocale) {
  EXPECT_EQ(Variant("1.5").ToDouble(), 1.5);
  ole::LocaleScope scope(kCommaDecimal);
  EXPECT_EQ(Variant("1,5").ToDouble(), 1.5);
  EXPECT_EQ(Variant("-2,5").ToInt16(), -2);
  EXPECT_EQ(Variant(1.25).ConvertTo(ole::vtString).ToDouble(), 1.25);
}

// ToText() accepts Null, where ToString() raises an error. Equality still compares the kind: Null,
// Empty and an empty text are three different values, so a test for "" does not find the other
// two.
TEST(VariantText, NullAndEmptyAreDistinctButBothReadAsEmptyText) {
  EXPECT_EQ(Variant::Null().ToText(), "");
  EXPECT_EQ(Variant().ToText(), "");
  EXPECT_FALSE(Variant::Null() == Variant(""));
  EXPECT_FALSE(Variant() == Variant(""));
  EXPECT_FALSE(Variant() == Variant::Null());
  EXPECT_EQ(Variant(7).ToText(), "7");
}

// An array's code is 0x2000 plus the code of its elements: 8 for text gives 0x2008, and 12 for
// variants gives 0x200C, so a list made with Of() holds variants even when built from plain
// numbers.
TEST(VariantTypes, TypeCodesAreTheAutomationOnes) {
  const std::pair<Variant, std::int16_t> cases[] = {
      {Variant(), 0},
      {Variant::Null(), 1},
      {Variant(std::int16_t{1}), 2},
      {Variant(std::int32_t{1}), 3},
      {Variant(1.0f), 4},
      {Variant(1.0), 5},
      {Variant(ole::Currency{}), 6},
      {Variant(ole::Date{}), 7},
      {Variant("x"), 8},
      {Variant::Nothing(), 9},
      {Variant(ole::ErrorValue{}), 10},
      {Variant(true), 11},
      {Variant(ole::SafeArray::Of({1})), 0x200C},
      {Variant(ole::SafeArray::OfStrings({"a"})), 0x2008},
  };
  for (const auto& [value, code] : cases) EXPECT_EQ(value.Type(), code);
}

// Comparing with a Variant checks kind and value together: 2.5 as a long must be a 32-bit 2.
TEST(VariantTypes, ConvertToGivesTheRequestedKind) {
  EXPECT_EQ(Variant("7").ConvertTo(ole::vtInteger).Type(), ole::vtInteger);
  EXPECT_EQ(Variant("7").ConvertTo(ole::vtInteger).ToInt32(), 7);
  EXPECT_EQ(Variant(std::int16_t{3}).ConvertTo(ole::vtString), Variant("3"));
  EXPECT_EQ(Variant("false").ConvertTo(ole::vtBoolean), Variant(false));
  EXPECT_EQ(Variant(2.5).ConvertTo(ole::vtLong), Variant(std::int32_t{2}));
  EXPECT_EQ(ErrorOf([] { (void)Variant("x").ConvertTo(ole::vtLong); }), ole::rt::kTypeMismatch);
}

// Empty and booleans count as numbers and blanks around a number are allowed, but a date does not
// count, although it is stored as a serial number.
TEST(VariantTypes, IsNumericFollowsTheAutomationRules) {
  EXPECT_TRUE(Variant().IsNumeric());
  EXPECT_TRUE(Variant(true).IsNumeric());
  EXPECT_TRUE(Variant(" 1.5 ").IsNumeric());
  EXPECT_FALSE(Variant("1.5x").IsNumeric());
  EXPECT_FALSE(Variant::Null().IsNumeric());
  EXPECT_FALSE(Variant(ole::Date{36526}).IsNumeric());
}

// A missing argument is one particular error value, so IsError() alone does not identify it.
// Nothing is an object without a target: ToObject() returns null for it, where a plain number
// raises an error.
TEST(VariantTypes, MissingIsAnErrorValueAndNothingIsAnObject) {
  EXPECT_TRUE(Variant::Missing().IsMissing());
  EXPECT_TRUE(Variant::Missing().IsError());
  EXPECT_FALSE(Variant(ole::ErrorValue{5}).IsMissing());
  EXPECT_TRUE(Variant::Nothing().IsObject());
  EXPECT_TRUE(Variant::Nothing().IsNothing());
  EXPECT_EQ(Variant::Nothing().ToObject(), nullptr);
}

// The whole part of a serial counts days and the fraction is the time of day: 36526 is 1 January
// 2000 and .5 is noon. Text leaves out a time of midnight, and leaves out the date when the day is
// 0, so serial 0 has to appear as a time.
TEST(VariantDates, TextRoundTripsAndMidnightAloneIsATime) {
  const std::pair<double, const char*> cases[] = {
      {36526, "1/1/2000"},
      {36526.5, "1/1/2000 12:00:00 PM"},
      {36526 + (13 * 3600 + 2 * 60 + 3) / 86400.0, "1/1/2000 1:02:03 PM"},
      {0, "12:00:00 AM"},
      {0.25, "6:00:00 AM"},
  };
  for (const auto& [serial, text] : cases) {
    EXPECT_EQ(Variant(ole::Date{serial}).ToString(), text);
    // 46923 seconds divided by 86400 has no exact binary form, so the serial is compared within
    // 1e-9 of a day, less than a tenth of a millisecond.
    EXPECT_NEAR(Variant(text).ToDate().serial, serial, 1e-9) << text;
  }
  EXPECT_EQ(Variant("2000-01-01").ToDate().serial, 36526);
}

// Both dictionaries are empty, so comparing contents would call them equal; only the same object,
// or Nothing with Nothing, is.
TEST(VariantObjects, EqualityIsIdentity) {
  auto a = std::make_shared<ole::Dictionary>(), b = std::make_shared<ole::Dictionary>();
  EXPECT_TRUE(Variant(a) == Variant(a));
  EXPECT_FALSE(Variant(a) == Variant(b));
  EXPECT_TRUE(Variant::Nothing() == Variant::Nothing());
  EXPECT_EQ(Variant(a).ToObject().get(), a.get());
}

TEST(VariantObjects, TheLastReferenceReleasesTheObject) {
  std::weak_ptr<ole::Dictionary> watch;
  {
    auto object = std::make_shared<ole::Dictionary>();
    watch = object;
    Variant held(object);
    // From here the variant is the only owner, so the object living on and then expiring after the
    // block both depend on it.
    object.reset();
    EXPECT_FALSE(watch.expired());
  }
  EXPECT_TRUE(watch.expired());
}

// Copy construction and assignment are tried separately. In both, writing 9 into the copy must
// leave the original's 1 or 2 in place.
TEST(VariantArrays, CopiesAreDeep) {
  Variant original(ole::SafeArray::Of({1, 2}));
  Variant copy = original;
  copy.Array().Set(0, Variant(9));
  EXPECT_EQ(original.Array().At(0).ToInt32(), 1);
  Variant assigned;
  assigned = original;
  assigned.Array().Set(1, Variant(9));
  EXPECT_EQ(original.Array().At(1).ToInt32(), 2);
}

// Texts are copied and moved straight into place, other kinds through the
// general road: every pair of kinds gives the source's value, and a copy of
// a text stays apart from its source.
TEST(VariantCopies, EveryKindCopiesAndMovesOverEveryOther) {
  const std::string longText(40, 't');  // past the short-text buffer
  const std::vector<Variant> values = {Variant(longText), Variant("short"), Variant(""),
                                       Variant::Null(), Variant(),  Variant(std::int32_t{7}),
                                       Variant(2.5), Variant(ole::SafeArray::Of({1, 2}))};
  // Eight values serve as source and as target, which gives 64 pairs, including a kind assigned
  // over itself.
  for (std::size_t s = 0; s < values.size(); ++s) {
    const Variant& source = values[s];
    SCOPED_TRACE(s);
    Variant copied(source);
    EXPECT_EQ(copied, source);
    Variant from(source);
    Variant moved(std::move(from));
    EXPECT_EQ(moved, source);
    for (const Variant& target : values) {
      Variant assigned(target);
      assigned = source;
      EXPECT_EQ(assigned, source);
      Variant moveAssigned(target);
      // The move takes from a fresh copy, so the source in the list keeps its value for the
      // targets that follow.
      Variant taken(source);
      moveAssigned = std::move(taken);
      EXPECT_EQ(moveAssigned, source);
    }
    if (source.IsString()) {
      const std::string before = source.ToString();
      copied.AssignText("changed");
      EXPECT_EQ(copied.ToString(), "changed");
      EXPECT_EQ(source.ToString(), before);
    }
  }
}

// The assigned element lives inside the array that the assignment replaces, so its value must be
// taken out before that array is released. In the nested case the element is itself an array,
// whose own content has to survive the same step.
TEST(VariantArrays, AssigningAnElementOfItsOwnArrayIsSafe) {
  Variant v(ole::SafeArray::Of({Variant(std::int16_t{7}), Variant("seven")}));
  v = v.Array().At(0);
  EXPECT_EQ(v, Variant(std::int16_t{7}));

  Variant nested(ole::SafeArray::Of({Variant(ole::SafeArray::Of({Variant("deep")}))}));
  nested = nested.Array().At(0);
  ASSERT_TRUE(nested.IsArray());
  EXPECT_EQ(nested.Array().At(0).ToString(), "deep");
}

}  // namespace

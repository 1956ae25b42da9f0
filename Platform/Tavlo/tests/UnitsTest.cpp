/*
 * Checks unit conversion, the reading of unit arguments and the text form of measures against
 * tables of cases. Internal values are inches or radians, so expected results are written as plain
 * arithmetic such as 60.0 / 25.4 and compared within 1e-12. Formatting and parsing are tested as
 * inverses. Refused input is checked by error number, and a comma locale shows which calls depend
 * on the user's settings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "Automation/Locale.h"
#include "Tavlo/Formula/Units.h"

namespace tavlo {
namespace {

// Gives 0 when the call does not throw, so a call that wrongly succeeds fails the comparison with
// the expected error number. Exceptions of other types pass through and fail the test.
ole::ErrorNumber ErrorOf(auto&& call) {
  try {
    call();
  } catch (const ole::AutomationError& error) {
    return error.Number();
  }
  return 0;
}

// Swaps the roles of comma and dot, so code that consults the locale gives a visibly different
// text for 1.5.
ole::Locale CommaLocale() {
  ole::Locale comma;
  comma.lcid = 1031;
  comma.decimalSeparator = ",";
  comma.thousandSeparator = ".";
  comma.listSeparator = ";";
  return comma;
}

TEST(UnitsTest, ConversionsRoundTrip) {
  struct Case {
    int code;
    double value;     // in the unit of the code
    double internal;  // inches or radians
  };
  // Each row is tried in both directions and then as a round trip; -90 degrees keeps its sign as
  // -pi/2.
  const std::vector<Case> cases = {
      {kUnitAsIs, 3.25, 3.25},
      {kUnitInchesGeometry, 1.5, 1.5},
      {kUnitInches, 2.0, 2.0},
      {kUnitMillimeters, 25.4, 1.0},
      {kUnitMillimeters, 60.0, 60.0 / 25.4},
      {kUnitDegrees, 180.0, std::numbers::pi},
      {kUnitDegrees, -90.0, -std::numbers::pi / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_NEAR(ConvertToInternal(c.value, c.code), c.internal, 1e-12);
    EXPECT_NEAR(ConvertFromInternal(c.internal, c.code), c.value, 1e-12);
    EXPECT_NEAR(ConvertFromInternal(ConvertToInternal(c.value, c.code), c.code), c.value, 1e-12);
  }
  // An unknown code raises an error in either direction instead of passing the value through
  // unconverted.
  EXPECT_EQ(ErrorOf([] { ConvertToInternal(1, 999); }), ole::rt::kInvalidCall);
  EXPECT_EQ(ErrorOf([] { ConvertFromInternal(1, -1); }), ole::rt::kInvalidCall);
}

TEST(UnitsTest, UnitArgumentsNameTheirCode) {
  struct Case {
    ole::Variant units;
    int code;
  };
  // Empty, missing, blank text and 0 all mean no conversion. A code may come as any numeric type
  // or as digits in a text, while unit words ignore case, outer spaces and a closing dot.
  const std::vector<Case> cases = {
      {ole::Variant(), kUnitAsIs},
      {ole::Variant::Missing(), kUnitAsIs},
      {"", kUnitAsIs},
      {std::int16_t{0}, kUnitAsIs},
      {std::int32_t{32}, kUnitInchesGeometry},
      {65.0, kUnitInches},
      {"70", kUnitMillimeters},
      {"mm", kUnitMillimeters},
      {"in.", kUnitInches},
      {" in ", kUnitInches},
      {"DEG", kUnitDegrees},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units.ToText());
    EXPECT_EQ(UnitCodeOf(c.units), c.code);
  }
  // "12" reads as a number, but digits alone are not enough: the number must be a known code.
  for (const ole::Variant& bad :
       {ole::Variant("furlong"), ole::Variant(std::int32_t{999}), ole::Variant("12")}) {
    SCOPED_TRACE(bad.ToText());
    EXPECT_EQ(ErrorOf([&] { UnitCodeOf(bad); }), ole::rt::kInvalidCall);
  }
}

TEST(UnitsTest, TextsWithUnitsFormatAndParse) {
  struct Case {
    double internal;
    int code;
    std::string_view text;
  };
  // 25.0 / 25.4 has no exact binary form, yet it must print as "25 mm" without stray digits.
  const std::vector<Case> cases = {
      {1.5, kUnitInches, "1.5 in"},
      {1.5, kUnitInchesGeometry, "1.5 in"},
      {1.0, kUnitMillimeters, "25.4 mm"},
      {25.0 / 25.4, kUnitMillimeters, "25 mm"},
      {std::numbers::pi / 4, kUnitDegrees, "45 deg"},
      {-0.25, kUnitInches, "-0.25 in"},
      {2.5, kUnitAsIs, "2.5"},
      {0.0, kUnitMillimeters, "0 mm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(FormatWithUnit(c.internal, c.code), c.text);
    EXPECT_NEAR(ParseWithUnit(c.text), c.internal, 1e-12);
  }
  // Only the decimal separator follows the locale passed in; ParseWithUnit refuses such a text, as
  // "1,5 in" shows in the refusals below.
  EXPECT_EQ(FormatWithUnit(1.5, kUnitInches, CommaLocale()), "1,5 in");
}

TEST(UnitsTest, ParsingTakesUnitWordsAndRefusesTheRest) {
  struct Case {
    std::string_view text;
    double internal;
  };
  // A number without a unit is taken as it stands, and points count 72 to the inch, so 0.24 pt is
  // 0.24 / 72.
  const std::vector<Case> cases = {
      {" 25 mm ", 25.0 / 25.4}, {"1.8 in.", 1.8}, {"1.8in.", 1.8}, {"1.8 IN", 1.8},
      {"0.24 pt", 0.24 / 72},   {"+3", 3.0},      {".5 in", 0.5},  {"1E2 mm", 100.0 / 25.4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_NEAR(ParseWithUnit(c.text), c.internal, 1e-12);
  }
  // Among these are forms that common number readers accept, such as "nan", "inf" and "0x10", and
  // "1e999", which overflows a double. ReadWithUnit answers with no value where ParseWithUnit
  // raises a type mismatch.
  for (std::string_view bad : {"", "abc", "1.5 furlongs", "1,5 in", "1.5 inx", "in", "1 in in",
                               "- 1", "1e999", "nan", "inf", "0x10", "&H10", "1 000"}) {
    SCOPED_TRACE(std::string(bad));
    EXPECT_FALSE(ReadWithUnit(bad).has_value());
    EXPECT_EQ(ErrorOf([&] { ParseWithUnit(bad); }), ole::rt::kTypeMismatch);
  }
}

TEST(UnitsTest, ParsingIgnoresTheUserLocale) {
  // Stored texts must read the same for every user, so neither parsing nor formatting without a
  // locale argument may follow this scope.
  const ole::LocaleScope scope(CommaLocale());
  EXPECT_NEAR(ParseWithUnit("1.5 in"), 1.5, 1e-12);
  EXPECT_FALSE(ReadWithUnit("1,5 in").has_value());
  EXPECT_EQ(FormatWithUnit(1.5, kUnitInches), "1.5 in");
}

}  // namespace
}  // namespace tavlo

/*
 * Exercises unit conversion, display formatting and the maintenance of unit types in a ledgery
 * database. The fixture writes unit and field rows with plain SQL through raw, the tests act
 * through the ledgery members, and many then read the tables back through raw, so that a member's
 * effect is judged by the stored rows. Throughout, a value in a unit is the base value times the
 * multiplier plus the offset, and the base unit is the one with multiplier 1 and offset 0.
 * Failures are provoked with bad rows, refusing triggers or a closed database.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Automation/Locale.h"
#include "Dao/EngineError.h"
#include "LedgeryDLL/Database/UnitConversion.h"
#include "LedgeryDLL/Data/cUnit.h"
#include "LedgeryFixture.h"
#include "System/UserLocale.h"

namespace ledgery::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;
using Texts = std::vector<std::string>;

// The two locales give the point and the comma opposite roles, so one text can be two numbers:
// "1,000" is a thousand under kDot but one with three decimals under kComma.
const ole::Locale kDot{1033, ".", ",", ","};
const ole::Locale kComma{1031, ",", ".", ";"};

// Multiplier and offset lead from the base unit to this one: F with 1.8 and 32 turns 100 C into
// 100 * 1.8 + 32 = 212.
cUnitPtr Unit(const std::string& name, double multiplier, double offset) {
  auto unit = std::make_shared<cUnit>();
  unit->SetName(name);
  unit->SetMultiplier(multiplier);
  unit->SetOffset(offset);
  return unit;
}

// Each unit is keyed by its name as well as held in order; the order matters, since SetUnitType
// writes the rows in it.
ole::Collection UnitsOf(const std::vector<cUnitPtr>& units) {
  ole::Collection collection;
  for (const cUnitPtr& unit : units) collection.Add(ole::Variant(unit), unit->Name());
  return collection;
}

// Name, multiplier and offset of each cUnit, in collection order.
Rows UnitRows(const ole::Collection& collection) {
  // Numbers come out through FormatNumber, so a whole multiplier reads "1" here, where UnitTable
  // gives the database's own text, "1.0". Expected rows for the two helpers therefore differ in
  // form.
  Rows rows;
  for (const ole::Variant& item : collection) {
    auto unit = std::dynamic_pointer_cast<cUnit>(item.ToObject());
    rows.push_back({unit->Name(), ole::FormatNumber(unit->Multiplier(), kDot),
                    ole::FormatNumber(unit->Offset(), kDot)});
  }
  return rows;
}

// A project database with a temperature type (C base, F, a broken unit
// with multiplier 0), a length type stored in mm, and two datasheets whose
// fields use them.
class UnitsTest : public DatabaseFixture {
 protected:
  // The base SetUp has to run first, because raw is used straight after it. The rows go in before
  // Open, so the tests start with the units already in place.
  void SetUp() override {
    DatabaseFixture::SetUp();
    raw->Exec(
        "INSERT INTO DSUnits VALUES ('Temperature', 'C', 1, 0), ('Temperature', 'F', 1.8, 32), "
        "('Temperature', 'Broken', 0, 0), ('Length', 'mm', 1, 0), ('Length', 'm', 0.001, 0), "
        "('Length', 'in', 0.03937, 0)");
    // The inch is a display unit only and metre and F are used by no field; the tests on units in
    // use and on renaming rely on these differences.
    raw->Exec(
        "INSERT INTO DSFieldInfo (DatasheetName, FieldName, UnitType, StoredUnit, DisplayUnit) "
        "VALUES "
        "('Pump', 'Flange', 'Length', 'mm', 'mm'), ('Vessel', 'Height', 'Length', 'mm', 'in'), "
        "('Pump', 'Design', 'Temperature', 'C', 'C')");
    Open();
  }

  // Reads past the members under test, straight from the table. Ordering by rowid shows the rows
  // in the order they were inserted, which lets a test check that order too.
  Rows UnitTable(const std::string& type) {
    return raw->Rows("SELECT UnitName, Multiplier, Offset FROM DSUnits WHERE UnitType = " +
                     dao::Sql::QuoteText(type) + " ORDER BY rowid");
  }

  // Sets just the four properties the display conversion is tested with; the field belongs to no
  // datasheet and need not exist in the database.
  static cFieldInfo Field(const std::string& type, const std::string& stored,
                          const std::string& display, std::int16_t precision) {
    cFieldInfo field;
    field.SetUnitType(type);
    field.SetStoredUnit(stored);
    field.SetDisplayUnit(display);
    field.SetPrecision(precision);
    return field;
  }
};

// --- the display form of a stored value -------------------------------------------

struct DisplayCase {
  // The value is text as a user of that locale would write it, and shown is the text expected back
  // in the same locale.
  const ole::Locale* locale;
  std::string type, stored, display;
  std::int16_t precision;
  std::string value;
  std::string shown;
};

TEST_F(UnitsTest, StoredValuesShowInTheDisplayUnitWithThePrecisionInTheUsersLocale) {
  // Conversions divide by the stored unit's multiplier before applying the display unit's: -40 F
  // gives (-40 - 32) / 1.8 = -40 C, and 0.0004 m gives 0.4 mm, shown as "0" at precision 0. Halves
  // move away from zero, so 2.5 shows as 3 and -2.5 as -3. Precision -1 rounds to a whole number
  // but keeps the bare separator.
  const DisplayCase cases[] = {
      {&kDot, "Temperature", "C", "F", 1, "100", "212.0"},
      {&kComma, "Temperature", "C", "F", 1, "100", "212,0"},
      {&kDot, "Temperature", "F", "C", 2, "-40", "-40.00"},
      {&kDot, "Temperature", "C", "C", 1, "37.54", "37.5"},
      {&kComma, "Temperature", "C", "C", 1, "37,54", "37,5"},
      {&kDot, "Temperature", "C", "C", 0, "2.5", "3"},
      {&kDot, "Temperature", "C", "C", 0, "-2.5", "-3"},
      {&kComma, "Temperature", "C", "C", 0, "-2,5", "-3"},
      {&kDot, "Length", "mm", "m", 3, "1234", "1.234"},
      {&kComma, "Length", "mm", "m", 3, "1234", "1,234"},
      {&kDot, "Length", "mm", "m", 1, "12345678", "12345.7"},     // no grouping
      {&kComma, "Length", "mm", "m", 2, "1.234.000", "1234,00"},  // grouping read
      {&kDot, "Length", "m", "mm", 0, "0.0004", "0"},             // no "-0", no sign
      {&kDot, "Length", "mm", "mm", 2, "0.125", "0.13"},          // halves up as written
      {&kDot, "Length", "mm", "mm", -1, "7.6", "8."},             // the bare pattern "0."
      {&kComma, "Length", "mm", "mm", -1, "7,6", "8,"},
      {&kDot, "Length", "mm", "m", 2, "12 mm", "12 mm"},  // text stays as stored
      {&kDot, "Length", "mm", "m", 2, "", ""},
      {&kComma, "Length", "mm", "m", 2, "1e3", "1,00"},
      {&kDot, "Length", "Mm", "mm", 1, "5", "5.0"},  // case differs: converted one to one
  };
  for (const DisplayCase& c : cases) {
    // ToDisplayUnit is given no locale and goes by the current one, so the scope must stand before
    // the call.
    ole::LocaleScope locale(*c.locale);
    EXPECT_EQ(ledgery->ToDisplayUnit(c.value, Field(c.type, c.stored, c.display, c.precision)),
              c.shown)
        << c.value << " " << c.stored << "->" << c.display << " p" << c.precision << " "
        << c.locale->decimalSeparator;
  }
}

// A value shown in its stored unit takes a short way when it is written
// plainly; it shows exactly as the long way (parse, round, format) shows it.
TEST(PlainAtPrecision, ShowsWhatTheNumberFormattedToThePrecisionShows) {
  // The list mixes plain numbers with signs, leading zeros, missing digits, grouping, long digit
  // strings, exponents and text, to probe the edge of what the short way accepts.
  const char* texts[] = {"0",     "7",        "100",   "-5",       "12.5",  "0.125",
                         "-0",    "-0.00",    "007",   "1.",       ".5",    "+3",
                         " 4",    "1,000",    "1.234.5", "123456789012345", "1234567890123456",
                         "2.675", "-40.125",  "99.99", "1e3",      "12 mm", ""};
  for (const ole::Locale* locale : {&kDot, &kComma}) {
    for (std::string text : texts) {
      // Turns the decimal points into commas so that "12.5" stays the same number under kComma.
      // Texts that already hold a comma change meaning instead: "1,000" is now one with three
      // decimals.
      if (locale == &kComma) std::replace(text.begin(), text.end(), '.', ',');
      for (const std::int16_t precision : {-1, 0, 1, 2, 3}) {
        const std::optional<std::string> plain = PlainAtPrecision(text, precision, *locale);
        // An empty result means the short way declined, which is allowed for any text here. This
        // loop would thus pass even if it declined everything, which is why the direct checks
        // below are needed.
        if (!plain) continue;
        const std::optional<double> number = ole::ParseNumber(text, *locale);
        // Whatever the short way accepts must also parse as a number; the assertion stops the test
        // before an empty optional is dereferenced.
        ASSERT_TRUE(number) << text;
        EXPECT_EQ(*plain, FormatToPrecision(*number, precision, *locale))
            << text << " p" << precision << " " << locale->decimalSeparator;
      }
    }
  }
  // Plain numbers do take it; anything else is left to the long way.
  EXPECT_EQ(PlainAtPrecision("100", 2, kDot), "100.00");
  EXPECT_EQ(PlainAtPrecision("12,5", 2, kComma), "12,50");
  EXPECT_EQ(PlainAtPrecision("7", -1, kDot), "7.");
  // "2.675" is declined at precision 2 because its third decimal would have to be rounded away,
  // whereas "12,5" above needs only a zero appended.
  for (const char* other : {"-0", "007", "2.675", "1,000", " 4", "+3", "1e3", ""})
    EXPECT_FALSE(PlainAtPrecision(other, 2, kDot)) << other;
}

TEST_F(UnitsTest, TheUsersLocaleSettingDecidesTheDecimalSeparator) {
  // Apply replaces the current locale, so the one in force now is captured first and put back when
  // the test ends; other tests would otherwise run under the comma.
  ole::LocaleScope restore(ole::Locale::Current());
  ASSERT_TRUE(winsys::UserLocale::Write(kComma));
  winsys::UserLocale::Apply();
  // 36,6 * 1.8 + 32 = 97,88, with the comma both read and written.
  EXPECT_EQ(ledgery->ToDisplayUnit("36,6", Field("Temperature", "C", "F", 2)), "97,88");
  // "." groups thousands there, so "36.6" is no number: shown as it is stored.
  EXPECT_EQ(ledgery->ToDisplayUnit("36.6", Field("Temperature", "C", "C", 1)), "36.6");
  // With three digits after it the point is a valid thousands separator, so this reads as 36600.
  EXPECT_EQ(ledgery->ToDisplayUnit("36.600", Field("Temperature", "C", "C", 1)), "36600,0");
}

TEST_F(UnitsTest, ConversionGoesByWayOfTheBaseUnitAndBack) {
  struct Case {
    std::string type, from, to;
    double value, expected;
  };
  // Neither metre nor inch is the base, so 1 m goes through millimetres: 1 / 0.001 = 1000, then
  // 1000 * 0.03937 = 39.37 in.
  const Case cases[] = {
      {"Temperature", "C", "F", 100, 212},   {"Temperature", "F", "C", 32, 0},
      {"Temperature", "F", "F", 98.6, 98.6}, {"Length", "m", "in", 1, 39.37},
      {"Length", "in", "m", 39.37, 1},       {"Length", "mm", "m", 0, 0},
  };
  // The steps through the base unit leave small floating-point errors, so results are compared
  // within a tolerance and not for equality.
  for (const Case& c : cases)
    EXPECT_NEAR(ledgery->ConvertUnits(c.value, c.type, c.from, c.to), c.expected, 1e-9)
        << c.from << "->" << c.to;
  EXPECT_DOUBLE_EQ(ledgery->ConvertUnits(ledgery->ConvertUnits(21.5, "Temperature", "C", "F"),
                                         "Temperature", "F", "C"),
                   21.5);
  // Each pair is multiplier, then offset; the target {1, 0} is a base unit and leaves the base
  // value as it is.
  EXPECT_EQ(ConvertBetweenUnits(10, {2, 4}, {1, 0}), 3);  // (10 - 4) / 2
}

TEST_F(UnitsTest, AConversionWithoutItsUnitsOrWithAZeroMultiplierRaises) {
  // Gives the number of the error raised, or 0 if none was. The value has to be numeric, because
  // text would skip the unit lookup and raise nothing.
  const auto numberOf = [&](const cFieldInfo& field) {
    try {
      (void)ledgery->ToDisplayUnit("10", field);
    } catch (const ole::AutomationError& e) {
      return e.Number();
    }
    return ole::ErrorNumber{0};
  };
  // No unit K exists for Temperature. In the next case C and F do exist, but under another type,
  // which shows that a unit is looked up by type and name together.
  EXPECT_EQ(numberOf(Field("Temperature", "K", "C", 1)), dao::err::kNoCurrentRecord);
  EXPECT_EQ(numberOf(Field("Length", "C", "F", 1)),
            dao::err::kNoCurrentRecord);  // other type's units
  // Going to the base unit divides by the stored unit's multiplier, here (10 - 0) / 0.
  EXPECT_EQ(numberOf(Field("Temperature", "Broken", "C", 1)), ole::rt::kDivisionByZero);
  // Text is never converted, so a missing unit does not matter for it.
  EXPECT_EQ(ledgery->ToDisplayUnit("n/a", Field("Temperature", "K", "C", 1)), "n/a");
}

// --- the unit table ----------------------------------------------------------------

TEST_F(UnitsTest, AUnitTypeIsAddedReplacedReadAndDeleted) {
  // The named unit becomes the base of the new type, with multiplier 1 and offset 0.
  ledgery->AddUnitType("Pressure", "bar");
  EXPECT_EQ(UnitTable("Pressure"), (Rows{{"bar", "1.0", "0.0"}}));

  // The apostrophe checks that names are quoted properly on their way into SQL; the negative
  // offset checks that the sign survives.
  const ole::Collection units =
      UnitsOf({Unit("bar", 1, 0), Unit("it's psi", 14.5038, 0), Unit("barg", 1, -1.01325)});
  // The collection replaces all rows of the type: the bar added above remains a single row because
  // the collection holds it again.
  ledgery->SetUnitType("Pressure", units);
  EXPECT_EQ(
      UnitTable("Pressure"),
      (Rows{{"bar", "1.0", "0.0"}, {"it's psi", "14.5038", "0.0"}, {"barg", "1.0", "-1.01325"}}));

  ole::CollectionPtr names;
  ledgery->GetUnitNames("pressure", names);  // type names ignore case
  EXPECT_EQ(TextsOf(*names), (Texts{"bar", "it's psi", "barg"}));
  EXPECT_EQ(names->Item("IT'S PSI").ToString(), "it's psi");

  ole::CollectionPtr read;
  ledgery->GetUnitType("Pressure", read);
  EXPECT_EQ(UnitRows(*read),
            (Rows{{"bar", "1", "0"}, {"it's psi", "14.5038", "0"}, {"barg", "1", "-1.01325"}}));

  // Starts with a text that is no unit, so the check fails if GetDefaultUnit leaves its argument
  // untouched.
  std::string base = "unchanged";
  ledgery->GetDefaultUnit("Pressure", base);
  EXPECT_EQ(base, "bar");

  ole::CollectionPtr types;
  ledgery->GetUnitTypes(types);
  // Length and Temperature from the fixture, plus Pressure.
  EXPECT_EQ(types->Count(), 3);
  EXPECT_TRUE(types->Contains("PRESSURE"));

  ledgery->DeleteUnitType("Pressure");
  EXPECT_TRUE(UnitTable("Pressure").empty());
  // A type without rows gives an empty collection and no error, unlike GetDefaultUnit, which
  // raises for an unknown type.
  ledgery->GetUnitNames("Pressure", names);
  EXPECT_EQ(names->Count(), 0);
  ledgery->GetUnitTypes(types);
  EXPECT_FALSE(types->Contains("Pressure"));
}

TEST_F(UnitsTest, AnEmptyCollectionRemovesTheType) {
  // A type exists only through its unit rows, so replacing them with nothing makes it vanish from
  // the list of types as well.
  ledgery->SetUnitType("Length", ole::Collection());
  EXPECT_TRUE(UnitTable("Length").empty());
  ole::CollectionPtr types;
  ledgery->GetUnitTypes(types);
  EXPECT_EQ(TextsOf(*types), (Texts{"Temperature"}));
}

TEST_F(UnitsTest, TheBaseUnitLeadsTheUnitsOfAType) {
  struct Case {
    std::string name;
    std::vector<cUnitPtr> rows;  // in table order
    Texts expected;
  };
  // The expected order is what results from putting each base row in front and each other row at
  // the end. For a, b, c with b and c both bases, the list grows as a, then b a, then c b a. X has
  // multiplier 1 but offset 5, so it is no base and stays behind F.
  const Case cases[] = {
      {"base second", {Unit("in", 0.03937, 0), Unit("mm", 1, 0)}, {"mm", "in"}},
      {"base first",
       {Unit("mm", 1, 0), Unit("in", 0.03937, 0), Unit("m", 0.001, 0)},
       {"mm", "in", "m"}},
      {"offset is no base",
       {Unit("F", 1.8, 32), Unit("X", 1, 5), Unit("C", 1, 0)},
       {"C", "F", "X"}},
      {"the last of several", {Unit("a", 2, 0), Unit("b", 1, 0), Unit("c", 1, 0)}, {"c", "b", "a"}},
      {"no base", {Unit("a", 2, 0), Unit("b", 3, 0)}, {"a", "b"}},
  };
  for (const Case& c : cases) {
    // The same type is reused for each case; SetUnitType drops the previous case's units, so they
    // cannot mix.
    ledgery->SetUnitType("Trial", UnitsOf(c.rows));
    ole::CollectionPtr units;
    ledgery->GetUnitType("Trial", units);
    Texts names;
    for (const Rows::value_type& row : UnitRows(*units)) names.push_back(row[0]);
    EXPECT_EQ(names, c.expected) << c.name;
    // The last expected unit is fetched by its key, to show that moving the base unit to the front
    // leaves each name on its own unit.
    EXPECT_EQ(std::dynamic_pointer_cast<cUnit>(units->Item(c.expected.back()).ToObject())->Name(),
              c.expected.back())
        << c.name << ": keyed by name";
  }
}

TEST_F(UnitsTest, ATypeInUseNamesADatasheetThatUsesIt) {
  struct Case {
    std::string type, unit;  // no unit: the type's question
    std::string datasheet;
  };
  // An empty datasheet is the answer when no field uses the type or unit, as for Pressure, which
  // does not exist at all.
  const Case cases[] = {
      {"Length", "", "Pump"},  // Pump or Vessel: the first found
      {"Temperature", "", "Pump"}, {"Pressure", "", ""},
      {"Length", "in", "Vessel"},  // a display unit only
      {"Length", "MM", "Pump"},    // names ignore case
      {"Length", "m", ""},         // a unit no field uses
      {"Temperature", "F", ""},    {"Pressure", "bar", ""},
  };
  for (const Case& c : cases) {
    const std::string answer = c.unit.empty() ? ledgery->QueryDeleteUnitType(c.type)
                                              : ledgery->QueryDeleteUnit(c.type, c.unit);
    if (c.type == "Length" && c.unit.empty())
      EXPECT_TRUE(answer == "Pump" || answer == "Vessel") << answer;
    else
      EXPECT_EQ(answer, c.datasheet) << c.type << " " << c.unit;
  }
}

TEST_F(UnitsTest, ASetUnitTypeThatFailsKeepsThePreviousUnits) {
  // The trigger refuses only the third unit. By then m and ft have been inserted, so the old rows
  // can be back afterwards only if the whole change is undone.
  raw->Exec(
      "CREATE TRIGGER refuse BEFORE INSERT ON DSUnits WHEN NEW.UnitName = 'yd' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  const Rows before = UnitTable("Length");
  ExpectMemberError(
      [&] {
        ledgery->SetUnitType(
            "Length", UnitsOf({Unit("m", 1, 0), Unit("ft", 3.28084, 0), Unit("yd", 1.09361, 0)}));
      },
      2542, "SetUnitType", "Unable to update unit type. Length");
  EXPECT_EQ(UnitTable("Length"), before);
  // The transaction is over: the next change goes through.
  ledgery->AddUnitType("Area", "m2");
  EXPECT_EQ(UnitTable("Area"), (Rows{{"m2", "1.0", "0.0"}}));
}

TEST_F(UnitsTest, ADatabaseWithoutUnitsHasNoUnitTypes) {
  // With no rows left the member must still hand out a collection, an empty one and not null; the
  // assertion on the pointer guards the Count call after it.
  raw->Exec("DELETE FROM DSUnits");
  ole::CollectionPtr types;
  ledgery->GetUnitTypes(types);
  ASSERT_TRUE(types);
  EXPECT_EQ(types->Count(), 0);
}

TEST_F(UnitsTest, FailuresRaiseTheirMessageWithTheUnitType) {
  // Each type is broken in its own way. Volume has names that differ only in case and collide as
  // collection keys, Mass has no base unit since g carries offset 1, and Sizes has a NULL
  // multiplier that cannot be read as a number.
  raw->Exec(
      "INSERT INTO DSUnits VALUES ('Volume', 'l', 1, 0), ('Volume', 'L', 1, 0), "
      "('Mass', 'kg', 1000, 0), ('Mass', 'g', 1, 1), ('Sizes', 'x', NULL, 0)");
  ole::CollectionPtr out;
  std::string text;
  ExpectMemberError([&] { ledgery->GetUnitNames("Volume", out); }, 2539, "GetUnitNames",
                    "Unable to get Unitnames for Unittype. Volume");
  ExpectMemberError([&] { ledgery->GetUnitType("Volume", out); }, 2544, "GetUnitType",
                    "Unable to retrieve from unit type. Volume");
  ExpectMemberError([&] { ledgery->GetUnitType("Sizes", out); }, 2544, "GetUnitType",
                    "Unable to retrieve from unit type. Sizes");
  ExpectMemberError([&] { ledgery->GetDefaultUnit("Mass", text); }, 2544, "GetDefaultUnit",
                    "Unable to retrieve from unit type. Mass");
  ExpectMemberError([&] { ledgery->GetDefaultUnit("Nothing", text); }, 2544, "GetDefaultUnit",
                    "Unable to retrieve from unit type. Nothing");
  ole::Collection notUnits;
  // A text in place of a unit object has to fail the call, and the three Length rows must survive
  // it.
  notUnits.Add(ole::Variant("mm"));
  ExpectMemberError([&] { ledgery->SetUnitType("Length", notUnits); }, 2542, "SetUnitType",
                    "Unable to update unit type. Length");
  EXPECT_EQ(UnitTable("Length").size(), 3u);
}

// A closed database fails every member with its message.
TEST_F(UnitsTest, EveryMemberReportsItsOwnFailure) {
  // Closed before any call, so each member fails at its first use of the database whatever its
  // arguments are.
  Close();
  ole::CollectionPtr out;
  std::string text;
  struct Case {
    std::function<void()> call;
    std::int32_t row;
    std::string member, description;
  };
  // The lambdas share out and text by reference; their contents do not matter, only the error
  // number, member name and message do.
  const Case cases[] = {
      {[&] { ledgery->GetUnitNames("Length", out); }, 2539, "GetUnitNames",
       "Unable to get Unitnames for Unittype. Length"},
      {[&] { ledgery->AddUnitType("Length", "mm"); }, 2540, "AddUnitType",
       "Unable to add unit type. Length"},
      {[&] { ledgery->DeleteUnitType("Length"); }, 2541, "DeleteUnitType",
       "Unable to delete unit type. Length"},
      {[&] { ledgery->SetUnitType("Length", ole::Collection()); }, 2542, "SetUnitType",
       "Unable to update unit type. Length"},
      {[&] { (void)ledgery->QueryDeleteUnitType("Length"); }, 2543, "QueryDeleteUnitType",
       "Unable to query unit type. Length"},
      {[&] { (void)ledgery->QueryDeleteUnit("Length", "mm"); }, 2543, "QueryDeleteUnit",
       "Unable to query unit type. Length"},
      {[&] { ledgery->GetDefaultUnit("Length", text); }, 2544, "GetDefaultUnit",
       "Unable to retrieve from unit type. Length"},
      {[&] { ledgery->GetUnitType("Length", out); }, 2544, "GetUnitType",
       "Unable to retrieve from unit type. Length"},
      {[&] { ledgery->GetUnitTypes(out); }, 2545, "GetUnitTypes",
       "Unable to get unit types."},
  };
  for (const Case& c : cases) ExpectMemberError(c.call, c.row, c.member, c.description);
}

// A rename carries through to the field definitions that name the type or
// unit, in the same transaction as the unit rows; a failure changes neither.
TEST_F(UnitsTest, ARenameCarriesThroughToTheFieldsThatNameIt) {
  // Each field definition becomes one text, such as "Pump.Flange:Length,mm,mm". The fixed order
  // makes the lists comparable, and rows without a unit type are left out.
  constexpr const char* kFields =
      "SELECT DatasheetName || '.' || FieldName || ':' || UnitType || ',' || StoredUnit || ',' || "
      "DisplayUnit FROM DSFieldInfo WHERE UnitType IS NOT NULL ORDER BY DatasheetName, FieldName";
  const auto fieldRows = [&] {
    Texts rows;
    for (const auto& row : raw->Rows(kFields)) rows.push_back(row[0]);
    return rows;
  };
  const auto unitNames = [&](const std::string& type) {
    Texts names;
    for (const auto& row : UnitTable(type)) names.push_back(row[0]);
    return names;
  };
  // The three lists are the full state expected after the rename: the units under Length, those
  // under Distance, and the field definitions.
  struct Case {
    std::string what;
    std::function<void()> rename;
    bool fails;  // a trigger refuses the field definitions' update
    Texts lengthUnits, distanceUnits, fields;
  };
  const Texts unchanged{"Pump.Design:Temperature,C,C", "Pump.Flange:Length,mm,mm",
                        "Vessel.Height:Length,mm,in"};
  // Temperature has no unit mm, so that rename must change nothing; matching by unit name alone
  // would wrongly touch the Length rows and fields. In the refused cases the field update fails,
  // and the unit rows must then keep their old names too.
  const Case cases[] = {
      {"a type", [&] { ledgery->RenameUnitType("Length", "Distance"); }, false, {},
       {"mm", "m", "in"},
       {"Pump.Design:Temperature,C,C", "Pump.Flange:Distance,mm,mm", "Vessel.Height:Distance,mm,in"}},
      {"a type, named in another case", [&] { ledgery->RenameUnitType("LENGTH", "Distance"); },
       false, {}, {"mm", "m", "in"},
       {"Pump.Design:Temperature,C,C", "Pump.Flange:Distance,mm,mm", "Vessel.Height:Distance,mm,in"}},
      {"a stored and display unit", [&] { ledgery->RenameUnit("Length", "mm", "millimetre"); },
       false, {"millimetre", "m", "in"}, {},
       {"Pump.Design:Temperature,C,C", "Pump.Flange:Length,millimetre,millimetre",
        "Vessel.Height:Length,millimetre,in"}},
      {"a display unit only", [&] { ledgery->RenameUnit("Length", "in", "inch"); }, false,
       {"mm", "m", "inch"}, {},
       {"Pump.Design:Temperature,C,C", "Pump.Flange:Length,mm,mm", "Vessel.Height:Length,mm,inch"}},
      {"a unit of another type keeps the fields", [&] { ledgery->RenameUnit("Temperature", "mm", "x"); },
       false, {"mm", "m", "in"}, {}, unchanged},
      {"a type, refused", [&] { ledgery->RenameUnitType("Length", "Distance"); }, true,
       {"mm", "m", "in"}, {}, unchanged},
      {"a unit, refused", [&] { ledgery->RenameUnit("Length", "mm", "millimetre"); }, true,
       {"mm", "m", "in"}, {}, unchanged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.fails)
      raw->Exec("CREATE TRIGGER refuse BEFORE UPDATE ON DSFieldInfo BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // The refusal has to reach the caller as an error; the checks below then apply to both
    // outcomes.
    if (c.fails) {
      EXPECT_THROW(c.rename(), ole::AutomationError);
    } else {
      c.rename();
    }
    EXPECT_EQ(unitNames("Length"), c.lengthUnits);
    EXPECT_EQ(unitNames("Distance"), c.distanceUnits);
    EXPECT_EQ(fieldRows(), c.fields);
    // Back to the rows the fixture made.
    raw->Exec("DROP TRIGGER IF EXISTS refuse");
    // The cases share one database, so each must undo its rename for the next. This works only
    // after the trigger is gone, since it would refuse the updates of DSFieldInfo too. The new
    // names occur nowhere else in the rows, so matching on them alone is enough.
    raw->Exec("UPDATE DSUnits SET UnitType = 'Length' WHERE UnitType = 'Distance'");
    raw->Exec("UPDATE DSUnits SET UnitName = 'mm' WHERE UnitName = 'millimetre'");
    raw->Exec("UPDATE DSUnits SET UnitName = 'in' WHERE UnitName = 'inch'");
    raw->Exec("UPDATE DSFieldInfo SET UnitType = 'Length' WHERE UnitType = 'Distance'");
    raw->Exec("UPDATE DSFieldInfo SET StoredUnit = 'mm' WHERE StoredUnit = 'millimetre'");
    raw->Exec("UPDATE DSFieldInfo SET DisplayUnit = 'mm' WHERE DisplayUnit = 'millimetre'");
    raw->Exec("UPDATE DSFieldInfo SET DisplayUnit = 'in' WHERE DisplayUnit = 'inch'");
  }
}

TEST_F(UnitsTest, MembersAreReachedByName) {
  const ole::DispatchPtr object = ledgery;
  // The second argument starts empty and is replaced by the call with the collection of names; the
  // result itself only reports success.
  std::vector<ole::Variant> args{ole::Variant("Length"), ole::Variant()};
  EXPECT_TRUE(ole::CallByName(object, "GetUnitNames", ole::kMethod, args).ToBool());
  auto names = std::dynamic_pointer_cast<ole::Collection>(args[1].ToObject());
  ASSERT_TRUE(names);
  EXPECT_EQ(TextsOf(*names), (Texts{"mm", "m", "in"}));

  // Here the collection is an input, passed as a shared object inside a Variant. With t as 1, 0
  // and kg as 1000, 0, the default unit read back next must be t.
  auto units = std::make_shared<ole::Collection>(UnitsOf({Unit("t", 1, 0), Unit("kg", 1000, 0)}));
  std::vector<ole::Variant> set{ole::Variant("Mass"), ole::Variant(units)};
  EXPECT_TRUE(ole::CallByName(object, "SetUnitType", ole::kMethod, set).ToBool());
  std::vector<ole::Variant> base{ole::Variant("Mass"), ole::Variant("")};
  EXPECT_TRUE(ole::CallByName(object, "GetDefaultUnit", ole::kMethod, base).ToBool());
  EXPECT_EQ(base[1].ToString(), "t");
  // This member answers through its return value, so no argument is read back; only Vessel.Height
  // displays inches.
  EXPECT_EQ(ole::CallMethod(object, "QueryDeleteUnit", {ole::Variant("Length"), ole::Variant("in")})
                .ToString(),
            "Vessel");
}

}  // namespace
}  // namespace ledgery::test

/*
 * Reads unit factors from the project database and applies them to single values and to the text
 * of a field. Going to the display unit, DisplayText does the work for both ToDisplayUnit forms:
 * it tries the cheap ways out first and queries factors only when the two units differ.
 * DisplayToStored goes the opposite way through Convert. The class keeps no factors itself, so a
 * caller with many values of a field holds them in a FieldFactors.
 */
#include "LedgeryDLL/Database/UnitConverter.h"

#include "Automation/Locale.h"
#include "Dao/EngineError.h"
#include "LedgeryDLL/Data/cFieldInfo.h"
#include "LedgeryDLL/Database/DatabaseConnection.h"

namespace ledgery {

UnitFactors UnitConverter::FactorsOf(std::string_view unitType, std::string_view unitName) const {
  dao::RecordsetPtr rows =
      connection_.Query(dao::Sql("SELECT Multiplier, Offset FROM DSUnits WHERE UnitType = ")
                            .Value(unitType)
                            .Add(" AND UnitName = ")
                            .Value(unitName));
  // The count comes first because the fields below are read from the current row, which an empty
  // result does not have.
  if (DatabaseConnection::RecordCount(*rows) == 0)
    ole::Raise(dao::err::kNoCurrentRecord, "cLedgery",
               "The unit " + std::string(unitName) + " of the unit type " + std::string(unitType) +
                   " is not in the unit table.");
  return {rows->Fields(0).Value().ToDouble(), rows->Fields(1).Value().ToDouble()};
}

double UnitConverter::Convert(double value, std::string_view unitType, std::string_view fromUnit,
                              std::string_view toUnit) const {
  const UnitFactors from = FactorsOf(unitType, fromUnit);
  const UnitFactors to = FactorsOf(unitType, toUnit);
  return ConvertBetweenUnits(value, from, to);
}

std::string UnitConverter::ToDisplayUnit(std::string_view value, const cFieldInfo& field) const {
  FieldFactors factors;
  return ToDisplayUnit(value, field, factors);
}

std::string UnitConverter::ToDisplayUnit(std::string_view value, const cFieldInfo& field,
                                         FieldFactors& factors) const {
  std::string shown;
  const std::string_view text = DisplayText(value, field, factors, shown);
  // DisplayText answers a view of either `value` or `shown`; comparing the data pointers tells
  // which, so text made in `shown` is moved and not copied.
  return text.data() == shown.data() ? std::move(shown) : std::string(text);
}

// The view answered points into `value` or `shown`, so it holds good only while that text lives
// unchanged.
std::string_view UnitConverter::DisplayText(std::string_view value, const cFieldInfo& field,
                                            FieldFactors& factors, std::string& shown) const {
  // A text that is no number shows as it is stored.
  if (!ole::BeginsAsNumber(value)) return value;
  // A value already in the unit it is shown in, written plainly, shows as it
  // is, padded to the field's precision.
  if (field.StoredUnit() == field.DisplayUnit())
    if (std::optional<std::string> plain = PlainAtPrecision(value, field.Precision())) {
      shown = *std::move(plain);
      return shown;
    }
  const std::optional<double> number = ole::ParseNumber(value);
  if (!number) return value;
  double converted = *number;
  // The names are compared exactly; two that differ only in letter case
  // find the same row (the table ignores case), so they convert one to one.
  if (field.StoredUnit() != field.DisplayUnit()) {
    // Nothing checks that kept factors belong to this field, so a FieldFactors must not be shared
    // between fields. When a lookup raises, `factors` stays empty and the next number tries again.
    if (!factors) {
      const UnitFactors from = FactorsOf(field.UnitType(), field.StoredUnit());
      factors.emplace(from, FactorsOf(field.UnitType(), field.DisplayUnit()));
    }
    converted = ConvertBetweenUnits(converted, factors->first, factors->second);
  }
  shown = FormatToPrecision(converted, field.Precision());
  return shown;
}

std::string UnitConverter::DisplayToStored(std::string_view value, const cFieldInfo& field) const {
  const std::optional<double> number = ole::ParseNumber(value);
  // With equal units the entered text is kept exactly as typed, without a round trip through a
  // double.
  if (!number || field.StoredUnit() == field.DisplayUnit()) return std::string(value);
  return ole::FormatNumber(
      Convert(*number, field.UnitType(), field.DisplayUnit(), field.StoredUnit()));
}

}  // namespace ledgery

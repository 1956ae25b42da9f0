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
  // A value already in the unit it is shown in, written plainly, shows as it
  // is, padded to the field's precision.
  if (field.StoredUnit() == field.DisplayUnit())
    if (std::optional<std::string> shown = PlainAtPrecision(value, field.Precision()))
      return *std::move(shown);
  const std::optional<double> number = ole::ParseNumber(value);
  if (!number) return std::string(value);
  double shown = *number;
  // The names are compared exactly; two that differ only in letter case
  // find the same row (the table ignores case), so they convert one to one.
  if (field.StoredUnit() != field.DisplayUnit()) {
    if (!factors) {
      const UnitFactors from = FactorsOf(field.UnitType(), field.StoredUnit());
      factors.emplace(from, FactorsOf(field.UnitType(), field.DisplayUnit()));
    }
    shown = ConvertBetweenUnits(shown, factors->first, factors->second);
  }
  return FormatToPrecision(shown, field.Precision());
}

std::string UnitConverter::DisplayToStored(std::string_view value, const cFieldInfo& field) const {
  const std::optional<double> number = ole::ParseNumber(value);
  if (!number || field.StoredUnit() == field.DisplayUnit()) return std::string(value);
  return ole::FormatNumber(
      Convert(*number, field.UnitType(), field.DisplayUnit(), field.StoredUnit()));
}

}  // namespace ledgery

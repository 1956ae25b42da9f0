// UnitConverter: values between the units of a unit type, by the factors the
// unit table (DSUnits) gives each unit against its type's base unit, and a
// field's values between its stored and its display unit. Text in and out of
// it: ole::ParseNumber, ole::FormatNumber and FormatToPrecision
// (UnitConversion.h), all in the user's locale.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "LedgeryDLL/Database/UnitConversion.h"

namespace ledgery {

class DatabaseConnection;
class cFieldInfo;

class UnitConverter {
 public:
  explicit UnitConverter(DatabaseConnection& connection) : connection_(connection) {}
  UnitConverter(const UnitConverter&) = delete;
  UnitConverter& operator=(const UnitConverter&) = delete;

  // Multiplier and Offset of a unit of a type, from its first DSUnits row;
  // raises 3021 when the type has no such unit.
  UnitFactors FactorsOf(std::string_view unitType, std::string_view unitName) const;
  // A value in one unit of a type as a value in another (by way of the base
  // unit). Raises for a unit without a row and for a zero multiplier of
  // fromUnit (11).
  double Convert(double value, std::string_view unitType, std::string_view fromUnit,
                 std::string_view toUnit) const;
  // A stored value as the field shows it: a number converted from the stored
  // to the display unit when they differ (letter case counts) and formatted
  // with the field's precision; any other text, empty text too, unchanged.
  std::string ToDisplayUnit(std::string_view value, const cFieldInfo& field) const;
  // The factors of a field's stored and display unit, as one read of many
  // values of the field keeps them: looked up at its first number that
  // converts, so a field whose values are all text looks up nothing.
  using FieldFactors = std::optional<std::pair<UnitFactors, UnitFactors>>;
  // ToDisplayUnit for one of many values of the field, with the factors kept
  // in `factors` across them.
  std::string ToDisplayUnit(std::string_view value, const cFieldInfo& field,
                            FieldFactors& factors) const;
  // The same without a copy of a text shown as it is: `value` itself, else
  // the text made in `shown`.
  std::string_view DisplayText(std::string_view value, const cFieldInfo& field, FieldFactors& factors,
                               std::string& shown) const;
  // An entered number in the field's display unit taken to its stored unit,
  // as full decimal text; any other text unchanged.
  std::string DisplayToStored(std::string_view value, const cFieldInfo& field) const;

 private:
  DatabaseConnection& connection_;
};

}  // namespace ledgery

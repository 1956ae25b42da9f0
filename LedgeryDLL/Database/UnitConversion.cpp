#include "LedgeryDLL/Database/UnitConversion.h"

#include "Automation/AutomationError.h"

namespace ledgery {

double ConvertBetweenUnits(double value, const UnitFactors& from, const UnitFactors& to) {
  if (from.multiplier == 0)
    ole::Raise(ole::rt::kDivisionByZero, "cLedgery", "A unit's multiplier is 0.");
  return (value - from.offset) / from.multiplier * to.multiplier + to.offset;
}

std::string FormatToPrecision(double value, std::int16_t precision, const ole::Locale& locale) {
  if (precision < 0) return ole::FormatFixed(value, 0, locale) + locale.decimalSeparator;
  return ole::FormatFixed(value, precision, locale);
}

}  // namespace ledgery

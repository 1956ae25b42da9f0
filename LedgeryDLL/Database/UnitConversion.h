// Unit conversion between two units of one unit type, and the display form
// of a number with a field's precision. Every unit of a type is defined
// against the type's base unit:
//
//   value in the unit = value in the base unit x Multiplier + Offset
//
// so a value goes from unit A to unit B by way of the base unit. The
// factors come from the unit table of the project database
// (CLedgery::UnitFactorsOf); these helpers do the arithmetic and the text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Automation/Locale.h"

namespace ledgery {

// How one unit relates to its type's base unit.
struct UnitFactors {
  double multiplier = 1;  // factor from the base unit
  double offset = 0;      // added after the factor (temperature scales)
};

// A value in unit `from` as a value in unit `to`:
// (value - from.offset) / from.multiplier x to.multiplier + to.offset, in
// that order. A zero multiplier of `from` raises division by zero (11).
double ConvertBetweenUnits(double value, const UnitFactors& from, const UnitFactors& to);

// A number shown with `precision` decimals: no grouping, at least one digit
// before the decimal separator, halves rounded away from zero (the patterns
// "0", "0.0", "0.00" ...). A negative precision gives the whole number
// followed by the decimal separator (the pattern "0.").
std::string FormatToPrecision(double value, std::int16_t precision,
                              const ole::Locale& locale = ole::Locale::Current());

// The text of a number FormatToPrecision would give for the number a plain
// text reads as (an optional minus, digits without a leading zero, the
// locale's decimal separator and no more decimals than `precision`, 15
// digits at most), worked out on the text: no parse, no rounding. None for
// any other text, which takes the long way.
std::optional<std::string> PlainAtPrecision(std::string_view text, std::int16_t precision,
                                            const ole::Locale& locale = ole::Locale::Current());

}  // namespace ledgery

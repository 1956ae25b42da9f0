/*
 * Carries a number from one unit to another through the base unit and turns numbers into display
 * text. The functions keep no state: factors and locale come in as arguments. PlainAtPrecision is
 * a shortcut for text that needs no more than padding; where it answers none, the number has to be
 * parsed and go through FormatToPrecision.
 */
#include "LedgeryDLL/Database/UnitConversion.h"

#include "Automation/AutomationError.h"

namespace ledgery {

double ConvertBetweenUnits(double value, const UnitFactors& from, const UnitFactors& to) {
  if (from.multiplier == 0)
    ole::Raise(ole::rt::kDivisionByZero, "cLedgery", "A unit's multiplier is 0.");
  // With multiplier 1.8 and offset 32 for `from`, and 1 and 0 for `to`, 212 becomes (212 - 32) /
  // 1.8 x 1 + 0 = 100.
  return (value - from.offset) / from.multiplier * to.multiplier + to.offset;
}

std::string FormatToPrecision(double value, std::int16_t precision, const ole::Locale& locale) {
  if (precision < 0) return ole::FormatFixed(value, 0, locale) + locale.decimalSeparator;
  return ole::FormatFixed(value, precision, locale);
}

std::optional<std::string> PlainAtPrecision(std::string_view text, std::int16_t precision,
                                            const ole::Locale& locale) {
  constexpr std::size_t kExactDigits = 15;  // what FormatToPrecision keeps of a number
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  std::string_view rest = text;
  const bool negative = !rest.empty() && rest.front() == '-';
  if (negative) rest.remove_prefix(1);
  std::size_t whole = 0;
  while (whole < rest.size() && isDigit(rest[whole])) ++whole;
  // "0.5" passes with its single leading zero; "007", ".5" and a lone minus do not.
  if (whole == 0 || (whole > 1 && rest.front() == '0')) return std::nullopt;
  std::size_t decimals = 0;
  const std::string& separator = locale.decimalSeparator;
  const bool hasSeparator = whole < rest.size();
  if (hasSeparator) {
    if (separator.empty() || rest.substr(whole, separator.size()) != separator)
      return std::nullopt;
    const std::string_view fraction = rest.substr(whole + separator.size());
    for (const char c : fraction)
      if (!isDigit(c)) return std::nullopt;
    decimals = fraction.size();
    if (decimals == 0) return std::nullopt;
  }
  const std::size_t wanted = precision < 0 ? 0 : static_cast<std::size_t>(precision);
  // Surplus decimals would need rounding, so "12.345" at precision 2 is refused. The zeros still
  // to be padded count towards the 15 digits.
  if (decimals > wanted || whole + wanted > kExactDigits) return std::nullopt;
  // No "-0": a negative zero shows without its sign.
  if (negative && rest.find_first_not_of("0" + separator) == std::string_view::npos)
    return std::nullopt;
  std::string shown(text);
  if (precision < 0) return shown + separator;
  if (wanted > 0 && !hasSeparator) shown += separator;
  shown.append(wanted - decimals, '0');
  return shown;
}

}  // namespace ledgery

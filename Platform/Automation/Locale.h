// Number and date formats of a locale: how numbers are read from and written
// to text, and the pattern of a short date the user types.
// The process has one current (user) locale, set by the system layer from the
// user's settings; tests switch it per case with LocaleScope. Nothing here
// touches the C library's global locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ole {

struct Locale {
  std::int32_t lcid = 1033;             // locale identifier
  std::string decimalSeparator = ".";   // between integer and fraction
  std::string thousandSeparator = ",";  // digit grouping, accepted when reading
  std::string listSeparator = ",";      // between list items
  std::string shortDatePattern = "M/d/yyyy";  // fields d, M, yy or yyyy (ole::ParseDate)

  static const Locale& Invariant();  // "." decimal, "," grouping and list, 1033
  static const Locale& Current();
  static void SetCurrent(const Locale& locale);
};

// Installs a locale for the lifetime of the scope, then restores the previous one.
class LocaleScope {
 public:
  explicit LocaleScope(const Locale& locale);
  ~LocaleScope();
  LocaleScope(const LocaleScope&) = delete;
  LocaleScope& operator=(const LocaleScope&) = delete;

 private:
  Locale saved_;
};

// A double as the standard conversion writes it: up to 15 significant digits,
// no trailing zeros, exponent form for very large or small magnitudes
// ("1E+20", "1.5E-07"), the locale's decimal separator.
std::string FormatNumber(double value, const Locale& locale = Locale::Current());

// Exactly `decimals` decimals, halves rounded away from zero, no grouping
// (the patterns "0" and "0.00").
std::string FormatFixed(double value, int decimals, const Locale& locale = Locale::Current());

// Up to `maxDecimals` decimals with trailing zeros dropped (the pattern "0.####").
std::string FormatTrimmed(double value, int maxDecimals, const Locale& locale = Locale::Current());

// Reads a whole text as a number in the locale: blanks around it, a sign, the
// locale's grouping and decimal separators, an exponent, "&H" hexadecimal.
// Nothing when the text is not a number ("reads as a number" test).
std::optional<double> ParseNumber(std::string_view text, const Locale& locale = Locale::Current());
// Whether the text begins as a number does: blanks, a sign and blanks, then a
// digit, "&" or the decimal separator. A text that does not is no number to
// ParseNumber, so a reader of many texts can pass it by at once.
bool BeginsAsNumber(std::string_view text, const Locale& locale = Locale::Current());

// Reads the leading number of a text the lenient way: blanks are ignored
// anywhere, "." is the decimal point whatever the locale, reading stops at the
// first character that cannot continue the number; no number reads as 0.
// A number too large for a double raises overflow (6).
double ParseLeadingNumber(std::string_view text);

}  // namespace ole

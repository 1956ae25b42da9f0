/*
 * Writes doubles as text and reads them back under a locale's separators, and holds the one
 * current locale that all callers share. Numbers are worked in the "." form and get the locale's
 * separator at the end; ParseNumber goes the other way and rebuilds C syntax for strtod.
 * ParseNumber takes the whole text or nothing, while ParseLeadingNumber ignores the locale and
 * reads as far as it can. Output carries no grouping separators, though ParseNumber accepts them.
 */
#include "Locale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "AutomationError.h"

namespace ole {
namespace {

Locale& CurrentStorage() {
  static Locale current;
  return current;
}

// Replaces the C library's "." with the locale's separator.
std::string WithDecimal(std::string text, const Locale& locale) {
  if (locale.decimalSeparator == ".") return text;
  const auto dot = text.find('.');
  if (dot != std::string::npos) text.replace(dot, 1, locale.decimalSeparator);
  return text;
}

// The digits of round(|value| * 10^decimals), halves away from zero, worked
// on the value's 15 significant decimal digits rather than on its binary
// form, so that 0.125 and 2.675 round up as their text says they should.
std::string RoundedDigits(double value, int decimals) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));  // "d.dddddddddddddde+XX"
  std::string digits(1, buffer[0]);
  digits.append(buffer + 2, 14);
  // The layout is fixed: one digit, the point, 14 digits and the "e" fill places 0 to 16, so the
  // signed exponent starts at 17.
  const int exponent = std::atoi(buffer + 17);
  // For 2.675 with 2 decimals the exponent is 0 and keep is 3: "267" is kept, the next digit 5
  // rounds it up, and the result is "268".
  const int keep = exponent + 1 + decimals;  // digits left of the cut
  // The value lies below a tenth of the last place, as 0.001 does with 1 decimal (keep is -1). At
  // keep 0 the first digit still decides: 0.06 becomes "1", that is 0.1.
  if (keep < 0) return "0";
  std::string kept = digits.substr(0, static_cast<std::size_t>(std::min(keep, 15)));
  // Places beyond the 15 known digits are filled with zeros.
  kept.resize(static_cast<std::size_t>(keep), '0');
  if (keep < 15 && digits[static_cast<std::size_t>(keep)] >= '5') {
    std::size_t i = kept.size();
    while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
    // The carry ran through nines only: 9.99 with 1 decimal keeps "99", which turns to "00" and
    // then "100".
    if (i == 0) kept.insert(kept.begin(), '1');
    else ++kept[i - 1];
  }
  return kept.empty() ? "0" : kept;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

const Locale& Locale::Invariant() {
  static const Locale invariant;
  return invariant;
}

// The reference is to the shared storage itself, so a later SetCurrent changes what a holder of it
// sees.
const Locale& Locale::Current() { return CurrentStorage(); }

void Locale::SetCurrent(const Locale& locale) { CurrentStorage() = locale; }

LocaleScope::LocaleScope(const Locale& locale) : saved_(Locale::Current()) {
  Locale::SetCurrent(locale);
}

// Nested scopes end in reverse order, so each brings back the locale it found.
LocaleScope::~LocaleScope() { Locale::SetCurrent(saved_); }

std::string FormatNumber(double value, const Locale& locale) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  // Negative zero also compares equal to 0, so it gets no sign.
  if (value == 0) return "0";
  char buffer[64];
  // Fifteen digits hide binary noise: 0.1 + 0.2 gives "0.3". From 1E+15 upward the exponent form
  // appears.
  std::snprintf(buffer, sizeof buffer, "%.15G", value);
  return WithDecimal(buffer, locale);
}

std::string FormatFixed(double value, int decimals, const Locale& locale) {
  if (decimals < 0) decimals = 0;
  if (!std::isfinite(value)) return FormatNumber(value, locale);
  std::string digits = RoundedDigits(value, decimals);
  const auto width = static_cast<std::size_t>(decimals) + 1;
  // There must be a digit before the point: 0.05 with 2 decimals arrives as "5", is padded to
  // "005" and comes out as "0.05".
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  const bool zero = digits.find_first_not_of('0') == std::string::npos;
  std::string out = value < 0 && !zero ? "-" : "";  // no "-0.00"
  const std::size_t point = digits.size() - static_cast<std::size_t>(decimals);
  out.append(digits, 0, point);
  if (decimals > 0) out += locale.decimalSeparator + digits.substr(point);
  return out;
}

std::string FormatTrimmed(double value, int maxDecimals, const Locale& locale) {
  // Formatted with "." first, so the trimming below need not know the locale's separator.
  std::string text = FormatFixed(value, maxDecimals, Locale::Invariant());
  // Without a point the zeros belong to the whole number, and trimming would turn 100 into 1.
  if (text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  if (text == "-0") text = "0";
  return WithDecimal(text, locale);
}

// A cheap test of the start only: true means the text may be a number, not that it is one.
bool BeginsAsNumber(std::string_view text, const Locale& locale) {
  std::string_view s = text;
  const auto skipBlanks = [&s] {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  };
  skipBlanks();
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    s.remove_prefix(1);
    skipBlanks();
  }
  if (s.empty()) return false;
  const std::string& separator = locale.decimalSeparator;
  return IsDigit(s.front()) || s.front() == '&' ||
         (!separator.empty() && s.front() == separator.front() && s.starts_with(separator));
}

std::optional<double> ParseNumber(std::string_view text, const Locale& locale) {
  // Most texts that are no number end here, before any number is rebuilt.
  if (!BeginsAsNumber(text, locale)) return std::nullopt;
  std::string_view s = text;
  auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  if (s.empty()) return std::nullopt;

  bool negative = false;
  if (s.front() == '+' || s.front() == '-') {
    negative = s.front() == '-';
    s.remove_prefix(1);
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;

  // Hexadecimal and octal literals.
  if (s.size() > 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h' || s[1] == 'O' || s[1] == 'o')) {
    const int base = (s[1] == 'H' || s[1] == 'h') ? 16 : 8;
    long long v = 0;
    for (char c : s.substr(2)) {
      int d;
      if (IsDigit(c)) d = c - '0';
      else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else return std::nullopt;
      // Letters were read as digits whatever the base, so this refuses "&O8" as well as "&O1A".
      if (d >= base) return std::nullopt;
      v = v * base + d;
      // Checked after each digit, so v cannot overflow however long the text is. "&HFFFFFFFF"
      // reads as 4294967295, not as -1.
      if (v > 0xFFFFFFFFLL) return std::nullopt;
    }
    return negative ? -static_cast<double>(v) : static_cast<double>(v);
  }

  // Rebuild the number in C syntax, then let strtod read it.
  // A grouping separator stands only between groups of digits: one to three
  // digits before the first, exactly three after each ("1,234,567"). Any
  // other use ("1,5", "12,34") makes the text no number.
  std::string c;
  std::size_t i = 0;
  bool digits = false;
  bool grouped = false;         // a grouping separator was read
  std::size_t groupDigits = 0;  // digits since the last separator, or since the start
  const std::string& dec = locale.decimalSeparator;
  const std::string& group = locale.thousandSeparator;
  while (i < s.size()) {
    if (IsDigit(s[i])) {
      c += s[i++];
      digits = true;
      ++groupDigits;
    } else if (!dec.empty() && s.substr(i, dec.size()) == dec) {
      break;
    } else if (!group.empty() && digits && s.substr(i, group.size()) == group) {
      // In "1,234,567" the first comma sees 1 digit and the second sees 3, and both pass.
      if (grouped ? groupDigits != 3 : groupDigits > 3) return std::nullopt;
      grouped = true;
      groupDigits = 0;
      i += group.size();
    } else {
      break;
    }
  }
  // The last group has no separator after it to trigger the check, so "12,34" is refused here.
  if (grouped && groupDigits != 3) return std::nullopt;
  if (i < s.size() && !dec.empty() && s.substr(i, dec.size()) == dec) {
    c += '.';
    i += dec.size();
    while (i < s.size() && IsDigit(s[i])) {
      c += s[i++];
      digits = true;
    }
  }
  // ".5" and "5." pass, but a separator alone does not.
  if (!digits) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    // strtod does not know "d" as an exponent mark, so "1D3" is rebuilt as "1e3".
    std::string exponent = "e";
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponent += s[j++];
    bool expDigits = false;
    while (j < s.size() && IsDigit(s[j])) {
      exponent += s[j++];
      expDigits = true;
    }
    if (!expDigits) return std::nullopt;
    c += exponent;
    i = j;
  }
  if (i != s.size()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(c.c_str(), &end);
  // A value too large for a double, such as "1e999", counts as no number instead of raising an
  // error.
  if (end == nullptr || *end != '\0' || std::isinf(v)) return std::nullopt;
  return negative ? -v : v;
}

// Collects the characters that can still continue a number and stops at the first that cannot, so
// "12abc" gives 12. Text without a digit gives 0.
double ParseLeadingNumber(std::string_view text) {
  std::string c;
  bool seenDigit = false, seenDot = false, seenExp = false, signAllowed = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    // Blanks are skipped even between digits, so "1 2 3" reads as 123.
    if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r') continue;
    // A sign fits only at the start or right after the exponent mark, so "1-2" ends at 1.
    if ((ch == '+' || ch == '-') && signAllowed) {
      c += ch;
      signAllowed = false;
      continue;
    }
    if (IsDigit(ch)) {
      c += ch;
      seenDigit = true;
      signAllowed = false;
      continue;
    }
    if (ch == '.' && !seenDot && !seenExp) {
      c += ch;
      seenDot = true;
      signAllowed = false;
      continue;
    }
    if ((ch == 'e' || ch == 'E' || ch == 'd' || ch == 'D') && seenDigit && !seenExp) {
      c += 'e';
      seenExp = true;
      signAllowed = true;
      continue;
    }
    break;
  }
  if (!seenDigit) return 0;
  // strtod stops where the number ends, so a dangling "e" or sign is ignored.
  const double v = std::strtod(c.c_str(), nullptr);
  if (std::isinf(v)) Raise(rt::kOverflow, "Val");
  return v;
}

}  // namespace ole

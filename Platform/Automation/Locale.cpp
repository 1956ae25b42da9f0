#include "Locale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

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

// Rounds to `decimals` places, halves away from zero, tolerating the binary
// representation error of values such as 0.125 or 2.675.
double RoundAwayFromZero(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  const double x = value * scale;
  double whole = std::trunc(x);
  const double frac = std::fabs(x - whole);
  if (frac >= 0.5 - 1e-9 * std::max(1.0, std::fabs(x))) whole += (x < 0 ? -1.0 : 1.0);
  return whole / scale;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

const Locale& Locale::Invariant() {
  static const Locale invariant;
  return invariant;
}

const Locale& Locale::Current() { return CurrentStorage(); }

void Locale::SetCurrent(const Locale& locale) { CurrentStorage() = locale; }

LocaleScope::LocaleScope(const Locale& locale) : saved_(Locale::Current()) {
  Locale::SetCurrent(locale);
}

LocaleScope::~LocaleScope() { Locale::SetCurrent(saved_); }

std::string FormatNumber(double value, const Locale& locale) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  if (value == 0) return "0";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15G", value);
  return WithDecimal(buffer, locale);
}

std::string FormatFixed(double value, int decimals, const Locale& locale) {
  if (decimals < 0) decimals = 0;
  double rounded = RoundAwayFromZero(value, decimals);
  if (rounded == 0) rounded = 0;  // no "-0.00"
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, rounded);
  return WithDecimal(buffer, locale);
}

std::string FormatTrimmed(double value, int maxDecimals, const Locale& locale) {
  std::string text = FormatFixed(value, maxDecimals, Locale::Invariant());
  if (text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  if (text == "-0") text = "0";
  return WithDecimal(text, locale);
}

std::optional<double> ParseNumber(std::string_view text, const Locale& locale) {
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
      if (d >= base) return std::nullopt;
      v = v * base + d;
      if (v > 0xFFFFFFFFLL) return std::nullopt;
    }
    return negative ? -static_cast<double>(v) : static_cast<double>(v);
  }

  // Rebuild the number in C syntax, then let strtod read it.
  std::string c;
  std::size_t i = 0;
  bool digits = false;
  const std::string& dec = locale.decimalSeparator;
  const std::string& group = locale.thousandSeparator;
  while (i < s.size()) {
    if (IsDigit(s[i])) {
      c += s[i++];
      digits = true;
    } else if (!dec.empty() && s.substr(i, dec.size()) == dec) {
      break;
    } else if (!group.empty() && digits && s.substr(i, group.size()) == group) {
      i += group.size();
    } else {
      break;
    }
  }
  if (i < s.size() && !dec.empty() && s.substr(i, dec.size()) == dec) {
    c += '.';
    i += dec.size();
    while (i < s.size() && IsDigit(s[i])) {
      c += s[i++];
      digits = true;
    }
  }
  if (!digits) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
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
  if (end == nullptr || *end != '\0' || std::isinf(v)) return std::nullopt;
  return negative ? -v : v;
}

double ParseLeadingNumber(std::string_view text) {
  std::string c;
  bool seenDigit = false, seenDot = false, seenExp = false, signAllowed = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r') continue;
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
  return std::strtod(c.c_str(), nullptr);
}

}  // namespace ole

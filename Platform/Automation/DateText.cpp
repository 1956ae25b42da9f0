/*
 * Reads a date, a time or both from text and converts between calendar dates and day numbers,
 * where day 0 is 1899-12-30. ParseDate tries the ISO pattern, then the locale's short pattern, and
 * hands what follows the date to ReadTime. The result is the whole day number plus the time as a
 * fraction of a day. The readers advance a shared position, which ParseDate resets between
 * attempts.
 */
#include "DateText.h"

#include <cctype>
#include <string>

#include "Text.h"

namespace ole {
namespace {

// The cast matters: std::isdigit is undefined for negative values, which a plain char may hold.
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Reads min..max digits at `at`; false when fewer than min stand there.
bool ReadDigits(std::string_view text, std::size_t& at, std::size_t min, std::size_t max,
                long& value) {
  std::size_t n = 0;
  value = 0;
  while (n < max && at + n < text.size() && IsDigit(text[at + n])) {
    value = value * 10 + (text[at + n] - '0');
    ++n;
  }
  // On failure the position has not moved. Digits beyond max are left for the caller: "123" with
  // max 2 gives 12 and leaves "3".
  if (n < min) return false;
  at += n;
  return true;
}

// The date part of a text by a pattern; `at` ends after it.
bool ReadByPattern(std::string_view text, std::string_view pattern, std::size_t& at, long& year,
                   long& month, long& day) {
  bool haveYear = false, haveMonth = false, haveDay = false;
  for (std::size_t p = 0; p < pattern.size();) {
    const char field = pattern[p];
    // Equal pattern characters are handled as one run: "yyyy-MM-dd" gives yyyy, -, MM, - and dd.
    std::size_t run = 1;
    while (p + run < pattern.size() && pattern[p + run] == field) ++run;
    if (field == 'd' || field == 'M') {
      // One or two digits are accepted for "d" and "dd" alike, so 2024-1-5 fits the ISO pattern.
      // Longer runs, such as MMM, are refused.
      if (run > 2 || !ReadDigits(text, at, 1, 2, field == 'd' ? day : month)) return false;
      (field == 'd' ? haveDay : haveMonth) = true;
    } else if (field == 'y') {
      if (run == 2) {
        if (!ReadDigits(text, at, 2, 2, year)) return false;
        // Two-digit years turn at 30: 29 becomes 2029 and 30 becomes 1930.
        year += year < 30 ? 2000 : 1900;
      } else if (run == 4) {
        if (!ReadDigits(text, at, 1, 4, year)) return false;
      } else {
        return false;
      }
      haveYear = true;
    } else {
      // A literal of the pattern stands in the text as it is.
      for (std::size_t i = 0; i < run; ++i, ++at)
        if (at >= text.size() || text[at] != field) return false;
    }
    p += run;
  }
  return haveYear && haveMonth && haveDay;
}

// "h:mm[:ss] [AM|PM]" as a fraction of a day.
std::optional<double> ReadTime(std::string_view text) {
  std::size_t at = 0;
  long h = 0, mi = 0, s = 0;
  if (!ReadDigits(text, at, 1, 2, h) || at >= text.size() || text[at] != ':') return std::nullopt;
  ++at;
  if (!ReadDigits(text, at, 1, 2, mi)) return std::nullopt;
  if (at < text.size() && text[at] == ':') {
    ++at;
    if (!ReadDigits(text, at, 1, 2, s)) return std::nullopt;
  }
  const std::string_view ampm = Trim(text.substr(at));
  if (!ampm.empty()) {
    if (EqualsNoCase(ampm, "PM")) {
      if (h < 1 || h > 12) return std::nullopt;
      // 12 PM is noon and stays 12, while 1 PM becomes 13.
      if (h < 12) h += 12;
    } else if (EqualsNoCase(ampm, "AM")) {
      if (h < 1 || h > 12) return std::nullopt;
      if (h == 12) h = 0;
    } else {
      return std::nullopt;
    }
  }
  if (h > 23 || mi > 59 || s > 59) return std::nullopt;
  // 18:00 is 64800 seconds, which gives 0.75.
  return static_cast<double>(h * 3600 + mi * 60 + s) / 86400.0;
}

}  // namespace

long DaysFromCivil(long y, unsigned m, unsigned d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // comes last.
  y -= m <= 2;
  // Division truncates toward zero; the shift by 399 makes negative years round down, which keeps
  // yoe within 0 to 399.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01, era is 4 and doe 135080: 584388 + 135080 - 719468 + 25569 = 25569.
  return era * 146097 + static_cast<long>(doe) - 719468 + 25569;  // 25569: 1899-12-30 to 1970-01-01
}

void CivilFromDays(long z, long& y, unsigned& m, unsigned& d) {
  z += 719468 - 25569;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  // mp counts months from March: 0 becomes 3 and 10 becomes 1. January and February then move to
  // the next calendar year.
  m = mp + (mp < 10 ? 3 : -9);
  y += m <= 2;
}

std::optional<Date> ParseDate(std::string_view text, const Locale& locale) {
  text = Trim(text);
  if (text.empty()) return std::nullopt;
  long year = 1899, month = 12, day = 30;  // a time of day alone is on day 0
  std::size_t at = 0;
  std::size_t used = 0;
  if (ReadByPattern(text, "yyyy-MM-dd", at, year, month, day)) {
    used = at;
  } else {
    // A failed attempt may have moved the position and filled some fields, so everything starts
    // afresh.
    at = 0;
    year = 1899, month = 12, day = 30;
    if (!locale.shortDatePattern.empty() &&
        ReadByPattern(text, locale.shortDatePattern, at, year, month, day))
      used = at;
    else
      year = 1899, month = 12, day = 30;
  }
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  const auto m = static_cast<unsigned>(month), d = static_cast<unsigned>(day);
  const long days = DaysFromCivil(year, m, d);
  long cy;
  unsigned cm, cd;
  CivilFromDays(days, cy, cm, cd);
  // Converting back exposes days the month lacks: 2024-02-30 returns as March 1 and is refused.
  if (cy != year || cm != m || cd != d) return std::nullopt;  // 2/30, 4/31...
  const std::string_view rest = text.substr(used);
  // A date must end at a space or at the end of the text, so "2024-01-051" is refused.
  if (used > 0 && !rest.empty() && rest.front() != ' ') return std::nullopt;
  const std::string_view tail = Trim(rest);
  if (tail.empty()) {
    if (used == 0) return std::nullopt;
    return Date{static_cast<double>(days)};
  }
  const std::optional<double> time = ReadTime(tail);
  if (!time) return std::nullopt;
  // "6:00" alone keeps the default date, day 0, and gives 0.25.
  return Date{static_cast<double>(days) + *time};
}

}  // namespace ole

// Dates the user types: ISO dates in every locale, the locale's short-date
// pattern by its fields, times of day after a date or alone, and the texts
// that are no date (impossible days, stray characters, a pattern's
// separators missing).
#include <gtest/gtest.h>

#include <optional>

#include "Automation/DateText.h"

namespace {

// One row of the table; a serial of nullopt means that the text must not be read as a date under
// that pattern.
struct Reading {
  const char* pattern;
  const char* text;
  std::optional<double> serial;  // days from 1899-12-30
};

double Day(long y, unsigned m, unsigned d) { return static_cast<double>(ole::DaysFromCivil(y, m, d)); }

TEST(DateText, TextsReadByEachPattern) {
  // A two-digit year gets its century: 26 is read as 2026 but 30 as 1930. A time adds its share of
  // a day: 1:02:03 PM is 46923 of 86400 seconds, about 0.5431. A time alone has no day part, so
  // 6:00:00 AM is just 0.25.
  const Reading readings[] = {
      {"M/d/yyyy", "12/27/2026", Day(2026, 12, 27)},
      {"M/d/yyyy", "1/2/2000", Day(2000, 1, 2)},
      {"M/d/yyyy", " 01/02/2000 ", Day(2000, 1, 2)},
      {"M/d/yyyy", "2026-12-27", Day(2026, 12, 27)},  // ISO in any locale
      {"M/d/yyyy", "27/12/2026", std::nullopt},       // no month 27
      {"M/d/yyyy", "2/30/2000", std::nullopt},
      {"M/d/yyyy", "2/29/2000", Day(2000, 2, 29)},
      {"M/d/yyyy", "2/29/1900", std::nullopt},
      {"M/d/yyyy", "12/27", std::nullopt},
      {"M/d/yyyy", "12/27/2026x", std::nullopt},
      {"M/d/yyyy", "12-27-2026", std::nullopt},
      {"M/d/yyyy", "someday", std::nullopt},
      {"M/d/yyyy", "", std::nullopt},
      {"dd.MM.yyyy", "27.12.2026", Day(2026, 12, 27)},
      {"dd.MM.yyyy", "1.2.2000", Day(2000, 2, 1)},
      {"dd.MM.yyyy", "12/27/2026", std::nullopt},
      {"dd.MM.yyyy", "2026-12-27", Day(2026, 12, 27)},
      {"d/M/yy", "27/12/26", Day(2026, 12, 27)},
      {"d/M/yy", "1/1/30", Day(1930, 1, 1)},
      {"d/M/yy", "1/1/2030", std::nullopt},
      {"yyyy/MM/dd", "2026/12/27", Day(2026, 12, 27)},
      {"M/d/yyyy", "1/1/2000 12:00:00 PM", Day(2000, 1, 1) + 0.5},
      {"M/d/yyyy", "1/1/2000 6:30", Day(2000, 1, 1) + 6.5 / 24},
      {"M/d/yyyy", "2000-01-01 1:02:03 PM", Day(2000, 1, 1) + (13 * 3600 + 2 * 60 + 3) / 86400.0},
      {"M/d/yyyy", "6:00:00 AM", 0.25},
      {"M/d/yyyy", "12:00:00 AM", 0},
      {"M/d/yyyy", "1/1/2000 25:00", std::nullopt},
      {"M/d/yyyy", "1/1/2000 13:00 PM", std::nullopt},
      {"M/d/yyyy", "-1:00", std::nullopt},
      {"M/d/yyyy", "1/1/2000 noon", std::nullopt},
  };
  for (const Reading& r : readings) {
    ole::Locale locale;
    locale.shortDatePattern = r.pattern;
    const std::optional<ole::Date> date = ole::ParseDate(r.text, locale);
    SCOPED_TRACE(std::string(r.pattern) + " \"" + r.text + "\"");
    // A mismatch ends the whole test here. Past this line a date implies an expected serial, so
    // *r.serial may be read.
    ASSERT_EQ(date.has_value(), r.serial.has_value());
    if (date) {
      // The tolerance is under a tenth of a millisecond and leaves room for rounding in the
      // fractions.
      EXPECT_NEAR(date->serial, *r.serial, 1e-9);
    }
  }
}

TEST(DateText, TheCurrentLocalesPatternIsTheDefault) {
  ole::Locale dotted;
  dotted.shortDatePattern = "d.M.yyyy";
  // ParseDate falls back on this locale when it is given none.
  ole::LocaleScope scope(dotted);
  EXPECT_EQ(ole::ParseDate("27.12.2026")->serial, Day(2026, 12, 27));
  EXPECT_FALSE(ole::ParseDate("12/27/2026"));
}

TEST(DateText, CivilDaysRoundTrip) {
  // Days 59, 60 and 61 lie around the end of February 1900, which had no 29th: day 60 is 28
  // February and day 61 is 1 March.
  for (const long days : {-657434L, -1L, 0L, 1L, 36526L, 59L, 60L, 61L, 2958465L}) {
    long y;
    unsigned m, d;
    ole::CivilFromDays(days, y, m, d);
    EXPECT_EQ(ole::DaysFromCivil(y, m, d), days);
  }
  // The round trip would also hold if both functions shared a shifted day zero, so two known dates
  // fix the count itself.
  EXPECT_EQ(ole::DaysFromCivil(1899, 12, 30), 0);
  EXPECT_EQ(ole::DaysFromCivil(2000, 1, 1), 36526);
}
}  // namespace

// Dates as text: the civil calendar behind the date serial (days from
// 1899-12-30) and the reading of a date the user typed, in ISO form
// (yyyy-mm-dd) or in the short-date pattern of a locale, each optionally
// followed by a time of day, or a time of day alone.
#pragma once

#include <optional>
#include <string_view>

#include "Locale.h"
#include "Variant.h"

namespace ole {

// Days from 1899-12-30 to a civil date (proleptic Gregorian), and back.
long DaysFromCivil(long year, unsigned month, unsigned day);
void CivilFromDays(long days, long& year, unsigned& month, unsigned& day);

// A date, or nothing when the text is none. The short-date pattern is read
// by its fields: "d" or "dd" the day, "M" or "MM" the month (one or two
// digits either way), "yyyy" the year (one to four digits), "yy" a
// two-digit year (00-29 in the 2000s, 30-99 in the 1900s); any other
// character of the pattern must stand in the text as it is. A time of day
// ("h:mm[:ss] [AM|PM]") may follow, after a blank.
std::optional<Date> ParseDate(std::string_view text, const Locale& locale = Locale::Current());

}  // namespace ole

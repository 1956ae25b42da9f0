/*
 * Converts between the internal units, inches and radians, and values given with a unit code or a
 * unit word. FactorOf serves the codes and kUnitWords the words, both from the same constants, so
 * the two ways agree. ReadQuantity reads an unsigned number with its unit out of a longer text and
 * moves the caller's position; ReadWithUnit adds the sign and demands the whole text, and
 * ParseWithUnit raises where that gives nothing. No state is kept between calls.
 */
#include "Tavlo/Formula/Units.h"

#include <array>
#include <charconv>
#include <numbers>

#include "Automation/AutomationError.h"
#include "Automation/Text.h"

namespace tavlo {
namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
constexpr double kInchesPerMillimetre = 1.0 / 25.4;
constexpr double kInchesPerPoint = 1.0 / 72.0;

// Longer words first, so "in." wins over "in".
constexpr std::array<UnitWord, 5> kUnitWords{{
    {"in.", 1.0},
    {"in", 1.0},
    {"mm", kInchesPerMillimetre},
    {"pt", kInchesPerPoint},
    {"deg", kRadiansPerDegree},
}};

// Internal units per one unit of the code; raises for an unknown code.
double FactorOf(int unitCode) {
  switch (unitCode) {
    case kUnitAsIs:
    case kUnitInchesGeometry:
    case kUnitInches:
      return 1.0;
    case kUnitMillimeters:
      return kInchesPerMillimetre;
    case kUnitDegrees:
      return kRadiansPerDegree;
    default:
      ole::Raise(ole::rt::kInvalidCall, "Units::Convert",
                 "The unit code " + std::to_string(unitCode) + " is not a unit of this host.");
  }
}

// Empty for a code without a word, such as kUnitAsIs; FormatWithUnit then writes the bare number.
std::string_view WordOf(int unitCode) {
  switch (unitCode) {
    case kUnitInchesGeometry:
    case kUnitInches:
      return "in";
    case kUnitMillimeters:
      return "mm";
    case kUnitDegrees:
      return "deg";
    default:
      return {};
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Line breaks are not blanks here, so a unit word must stand on the same line as its number.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::size_t SkipDigits(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsDigit(text[pos])) ++pos;
  return pos;
}

// Length of the invariant decimal number at the start of `text`: digits with
// an optional fraction (at least one digit in all) and an optional exponent.
std::size_t NumberLength(std::string_view text) {
  std::size_t end = SkipDigits(text, 0);
  const bool hasWhole = end > 0;
  if (end < text.size() && text[end] == '.') {
    const std::size_t fractionEnd = SkipDigits(text, end + 1);
    // A point needs a digit on at least one side: "5." and ".5" are numbers, "." is not.
    if (!hasWhole && fractionEnd == end + 1) return 0;
    end = fractionEnd;
  }
  if (end == 0) return 0;
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    std::size_t exponent = end + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    const std::size_t exponentEnd = SkipDigits(text, exponent);
    // Without digits after it the "e" is not part of the number: "3e+" gives length 1 and leaves
    // "e+" to the caller.
    if (exponentEnd > exponent) end = exponentEnd;
  }
  return end;
}

}  // namespace

double ConvertToInternal(double value, int unitCode) { return value * FactorOf(unitCode); }

double ConvertFromInternal(double internal, int unitCode) { return internal / FactorOf(unitCode); }

// Empty, missing and blank units all mean as is. A text may be a unit word or a code written as a
// number; any other text is refused.
int UnitCodeOf(const ole::Variant& units) {
  if (units.IsEmpty() || units.IsMissing()) return kUnitAsIs;
  if (units.IsString()) {
    const std::string_view word = ole::Trim(*units.StringIf());
    if (word.empty()) return kUnitAsIs;
    for (int code : {kUnitInches, kUnitMillimeters, kUnitDegrees}) {
      if (ole::EqualsNoCase(word, WordOf(code))) return code;
    }
    if (ole::EqualsNoCase(word, "in.")) return kUnitInches;
    if (!ole::ParseNumber(word, ole::Locale::Invariant())) {
      ole::Raise(ole::rt::kInvalidCall, "Units::UnitCodeOf",
                 "\"" + std::string(word) + "\" does not name a unit.");
    }
  }
  const int code = units.ToInt32();
  // Called only because it raises; the factor itself is not needed.
  FactorOf(code);  // refuses a code that is not a unit
  return code;
}

bool IsNameChar(char c) {
  // char may be signed, and then a byte of a multi-byte character would be negative and fail the
  // test against 0x80.
  const auto byte = static_cast<unsigned char>(c);
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '_' || c == '.' ||
         byte >= 0x80;
}

// The word must stand right at the start of the text. "mm*2" gives mm, but "input" does not give
// "in", because a name character follows. The result points into the constant table, so it stays
// valid.
const UnitWord* MatchUnitWord(std::string_view text) {
  for (const UnitWord& unit : kUnitWords) {
    if (text.size() < unit.word.size()) continue;
    if (!ole::EqualsNoCase(text.substr(0, unit.word.size()), unit.word)) continue;
    // "in." ends with the point; the bare words must not run into a name.
    if (unit.word.back() != '.' && unit.word.size() < text.size() &&
        IsNameChar(text[unit.word.size()])) {
      continue;
    }
    return &unit;
  }
  return nullptr;
}

// pos must not lie past the end of the text, and it moves only on success. For "25.4 mm+1" from 0,
// the number ends at 4, the unit starts at 5 and pos becomes 7, with a value of about 1.
std::optional<double> ReadQuantity(std::string_view text, std::size_t& pos) {
  const std::string_view rest = text.substr(pos);
  const std::size_t length = NumberLength(rest);
  if (length == 0) return std::nullopt;
  double value = 0;
  // A number past the range of a double (either way) is not taken.
  if (std::from_chars(rest.data(), rest.data() + length, value).ec != std::errc()) {
    return std::nullopt;
  }
  std::size_t end = pos + length;
  std::size_t afterBlanks = end;
  while (afterBlanks < text.size() && IsBlank(text[afterBlanks])) ++afterBlanks;
  // Blanks are taken only together with a unit: in "5 + 1" pos stops at 1, right after the 5.
  if (const UnitWord* unit = MatchUnitWord(text.substr(afterBlanks))) {
    value *= unit->toInternal;
    end = afterBlanks + unit->word.size();
  }
  pos = end;
  return value;
}

// Half an inch in millimetres is 0.5 / (1 / 25.4), about 12.7, followed by " mm". The locale
// shapes only the number, not the word. An unknown code raises in the conversion.
std::string FormatWithUnit(double internal, int unitCode, const ole::Locale& locale) {
  std::string text = ole::FormatNumber(ConvertFromInternal(internal, unitCode), locale);
  const std::string_view word = WordOf(unitCode);
  if (!word.empty()) {
    text += ' ';
    text += word;
  }
  return text;
}

std::optional<double> ReadWithUnit(std::string_view text) {
  const std::string_view trimmed = ole::Trim(text);
  std::size_t pos = 0;
  double sign = 1.0;
  // ReadQuantity takes no sign, so it is read here. The number must follow at once: "-90 deg"
  // gives about -1.57, "- 90 deg" gives nothing.
  if (pos < trimmed.size() && (trimmed[pos] == '-' || trimmed[pos] == '+')) {
    if (trimmed[pos] == '-') sign = -1.0;
    ++pos;
  }
  const std::optional<double> value = ReadQuantity(trimmed, pos);
  // Anything left over refuses the whole text, so "5 mm x" is not read as 5 mm.
  if (!value || pos != trimmed.size()) return std::nullopt;
  return sign * *value;
}

// For callers that need a value: the message quotes the text as it was given, untrimmed.
double ParseWithUnit(std::string_view text) {
  if (const std::optional<double> value = ReadWithUnit(text)) return *value;
  ole::Raise(ole::rt::kTypeMismatch, "Units::ParseWithUnit",
             "\"" + std::string(text) + "\" is not a number with a unit.");
}

}  // namespace tavlo

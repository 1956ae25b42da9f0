// Units of the host: cell values are held in internal units (lengths in
// inches, angles in radians) and read or written in the unit a caller names
// by code. Formulas and value texts carry the unit as a word after the number
// ("1.5 in", "25 mm", "0.24 pt", "45 deg"), always with "." as the decimal
// point, whatever the user's locale.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "Automation/Locale.h"
#include "Automation/Variant.h"

namespace tavlo {

// Unit codes callers pass to ValueIn, SetValueIn, ReadValues and the like.
enum UnitCode : int {
  kUnitAsIs = 0,             // no conversion: the internal number itself
  kUnitInchesGeometry = 32,  // inches, the code geometry reads and writes use
  kUnitInches = 65,          // inches, the code of the inch unit system
  kUnitMillimeters = 70,     // millimetres
  kUnitDegrees = 81,         // degrees (angles are held in radians)
};

// A value in the unit of `unitCode` as an internal number, and back. An
// unknown code raises invalid procedure call (5).
double ConvertToInternal(double value, int unitCode);
double ConvertFromInternal(double internal, int unitCode);

// The unit code a caller's units argument names: a number is the code itself,
// an absent argument or "" is "as is", a unit word ("in", "in.", "mm", "deg")
// names its code. Anything else raises invalid procedure call (5).
int UnitCodeOf(const ole::Variant& units);

// Letters, digits, "_", "." and every byte of a multi-byte UTF-8 character:
// what names of cells and sheets are made of, so a unit word ends where such
// a character cannot follow ("5 in" is a length, "5 inx" is not).
bool IsNameChar(char c);

// A unit word written after a number and the factor that brings a value in
// that unit to internal units.
struct UnitWord {
  std::string_view word;  // as written, matched ignoring case
  double toInternal;      // internal units per one of this unit
};

// The unit word at the start of `text` (longest match, ending where a name
// could not go on), or nothing.
const UnitWord* MatchUnitWord(std::string_view text);

// Reads an invariant decimal number ("12", "0.5", ".5", "1.5E-3") at `pos`,
// followed by blanks and an optional unit word, and returns it in internal
// units; `pos` moves past what was read. Nothing when no number starts there
// or it lies past the range of a double (`pos` is left as it was).
std::optional<double> ReadQuantity(std::string_view text, std::size_t& pos);

// "1.5 in", "25 mm", "45 deg", or the bare number for "as is": an internal
// value written in the unit of `unitCode`, with up to 15 significant digits.
std::string FormatWithUnit(double internal, int unitCode,
                           const ole::Locale& locale = ole::Locale::Invariant());

// Reads a whole text written as FormatWithUnit writes it (blanks around it,
// a sign, a number, an optional unit word; a bare number is taken as is) and
// gives the internal value; nothing for any other text.
std::optional<double> ReadWithUnit(std::string_view text);

// ReadWithUnit that raises type mismatch (13) for a text it cannot read.
double ParseWithUnit(std::string_view text);

}  // namespace tavlo

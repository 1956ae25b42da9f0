// mCorva: the core library's module of shared routines: its string table,
// the command table and the array count the event sink uses.
#pragma once

#include <cstdint>
#include <string>

#include "Automation/StringTable.h"
#include "Automation/Variant.h"
#include "KSCommand.h"

namespace corva {

// The core's numbered string table (rows 1000-1704), compiled in.
const ole::StringTable& CorvaStringTable();
// The text of a row of the core's string table ("" for a marker or missing row).
std::string LoadResString(std::int32_t row);

// A new command table with the 99 rows, names read from the string table now.
CommandTable BuildCommandTable();

// Elements of dimension `dimension` (1 = first) of an array held in a value.
// An array without bounds gives 0; anything else that fails (a value that is
// not an array) raises its error again unchanged.
std::int32_t ArrayCountChecked(const ole::Variant& value, std::int16_t dimension);

}  // namespace corva

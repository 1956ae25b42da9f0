// mGlobals: what every class of the database library shares that holds no
// state: its string table and the log types. The library-wide references
// are in LedgeryContext.
#pragma once

#include <cstdint>
#include <string>

#include "Automation/StringTable.h"
#include "CorvaDLL/KSEnums.h"

namespace ledgery {

using corva::KSLogTypeError;
using corva::KSLogTypeWaypoint;

// The library's numbered string table (rows 2000-2627), compiled in.
const ole::StringTable& LedgeryStringTable();
// The text of a row ("" for a marker or missing row).
std::string LoadResString(std::int32_t row);

}  // namespace ledgery

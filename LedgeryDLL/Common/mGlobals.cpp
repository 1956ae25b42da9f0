/*
 * Builds the library's string table on first use and answers the texts of its rows.
 */
#include "LedgeryDLL/Common/mGlobals.h"

std::string_view LedgeryStrings();

namespace ledgery {

const ole::StringTable& LedgeryStringTable() {
  static const ole::StringTable table(LedgeryStrings());
  return table;
}

std::string LoadResString(std::int32_t row) { return LedgeryStringTable().Load(row); }

}  // namespace ledgery

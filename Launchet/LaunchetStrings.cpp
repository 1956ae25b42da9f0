/*
 * Looks up the launcher's texts by row in a table built on first use.
 */
#include "LaunchetStrings.h"

#include <string_view>

#include "Automation/StringTable.h"

std::string_view LaunchetStringsText();

namespace launchet {

std::string LauncherText(std::int32_t row) {
  static const ole::StringTable table(LaunchetStringsText());
  return table.Load(row);
}

}  // namespace launchet

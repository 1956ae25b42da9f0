// The run arguments of the solution add-on: "/LOAD=<method>", "/PATH=<file>"
// and "/CMD=<menu number>", items separated by ",".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace launchet {

struct RunArgs {
  bool hasLoad = false;
  bool hasPath = false;
  bool hasCmd = false;
  std::string load;         // start-up method, "NEW" or "OPEN"
  std::string path;         // the project document that ran the add-on
  std::int32_t command = 0; // menu number; 0 when absent or unreadable

  bool Any() const { return hasLoad || hasPath || hasCmd; }
};

// Each key is found at its first occurrence, with exact letter case. A value
// runs to the next "," that starts another key ("/LOAD=", "/PATH=" or
// "/CMD="), or to the end of the text, so a path holding a comma stays whole.
RunArgs ParseRunArgs(std::string_view text);

// Reads a decimal number the lenient way: leading blanks and a sign, then
// digits up to the first other character; no digits give 0.
std::int32_t ReadMenuNumber(std::string_view text);

}  // namespace launchet

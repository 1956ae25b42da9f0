/*
 * Turns one log entry into a single escaped line and appends it to the file named by the
 * environment, opening that file anew for each entry.
 */
#include "LogFile.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace winsys {
namespace {

// Doubling the backslash keeps the escapes unambiguous: a backslash followed by n in the text
// becomes two backslashes and n, while a line feed becomes one.
void AppendEscaped(std::string& line, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '\\':
        line += "\\\\";
        break;
      case '\t':
        line += "\\t";
        break;
      case '\r':
        line += "\\r";
        break;
      case '\n':
        line += "\\n";
        break;
      default:
        line += c;
    }
  }
}

}  // namespace

void AppendLogEntry(std::int32_t logType, std::string_view logText, std::string_view logDetails) {
  const char* file = std::getenv("KESMAR_LOG");
  if (!file || !*file) return;
  std::string line = std::to_string(logType) + '\t';
  AppendEscaped(line, logText);
  line += '\t';
  AppendEscaped(line, logDetails);
  line += '\n';
  std::ofstream out(file, std::ios::app | std::ios::binary);
  out << line;  // a log that cannot be written is no error
}

}  // namespace winsys

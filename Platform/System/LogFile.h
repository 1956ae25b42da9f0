// LogFile: the system's log on disk. When the environment variable
// KESMAR_LOG names a file, each entry is appended to it as one line
//   <type> TAB <text> TAB <details>
// with backslash, tab, carriage return and line feed written as \\ \t \r \n;
// otherwise nothing is written. It never fails and never shows anything: a
// log that cannot be written is no error. The system core logs through it
// (CProcessGlobals::LogItem), and so does the launcher, which runs before
// there is a core to log through.
#pragma once

#include <cstdint>
#include <string_view>

namespace winsys {

void AppendLogEntry(std::int32_t logType, std::string_view logText, std::string_view logDetails);

}  // namespace winsys

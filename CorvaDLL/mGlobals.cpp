/*
 * Hands log entries on unchanged to the system layer's log writer.
 */
#include "mGlobals.h"

#include "System/LogFile.h"

namespace corva {

void LogItem(std::int32_t logType, std::string_view logText, std::string_view logDetails) {
  winsys::AppendLogEntry(logType, logText, logDetails);
}

}  // namespace corva

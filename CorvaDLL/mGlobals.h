// mGlobals: the core's procedures that every part of it shares and that keep
// no state: the log sink and the check of a reference. The core's
// library-wide references are in its context (CorvaContext.h). Private to
// the core library.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "Automation/AutomationError.h"

namespace corva {

// The system's log sink (CProcessGlobals::LogItem): appends the entry to the
// file KESMAR_LOG names, as described in CProcessGlobals.h; nothing when the
// variable is not set. A log that cannot be written is never an error.
void LogItem(std::int32_t logType, std::string_view logText, std::string_view logDetails);

// The object itself; raises "object variable not set" (91) when there is none.
template <class T>
const std::shared_ptr<T>& Require(const std::shared_ptr<T>& object) {
  if (!object) ole::Raise(ole::rt::kObjectNotSet, "Kesmar");
  return object;
}

}  // namespace corva

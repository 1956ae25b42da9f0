#include "EventsIgnored.h"

#include <exception>

#include "CCommandHandler.h"
#include "KSEnums.h"
#include "mGlobals.h"

namespace corva {

EventsIgnored::EventsIgnored(CCommandHandler& handler, const std::string& undoString, std::string_view caller)
    : handler_(handler), caller_(caller), exceptions_(std::uncaught_exceptions()) {
  if (!caller_.empty()) LogItem(KSLogTypeWaypoint, caller_ + " calles ICommand::StartIgnoreEvents", "");
  const std::int16_t depth = handler_.ScopeDepth();
  try {
    handler_.StartIgnoreEvents(undoString);
  } catch (...) {
    // The handler counts the level before the host opens its scope: a host
    // that refuses leaves the level counted, and nothing would leave it.
    if (handler_.ScopeDepth() != depth) {
      try {
        handler_.StopIgnoreEvents();
      } catch (...) {
        // The host has no scope to close; the level is what mattered.
      }
    }
    throw;
  }
}

EventsIgnored::~EventsIgnored() noexcept(false) {
  if (std::uncaught_exceptions() == exceptions_) {
    Leave();
    return;
  }
  try {
    Leave();
  } catch (...) {
    // The failure that is unwinding the scope is the one the caller hears of.
  }
}

void EventsIgnored::Leave() {
  if (!caller_.empty()) LogItem(KSLogTypeWaypoint, caller_ + " calles ICommand::StopIgnoreEvents", "");
  handler_.StopIgnoreEvents();
}

}  // namespace corva

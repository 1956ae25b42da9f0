/*
 * Holds event sinks under cookies and passes each event to them, throwing the first
 * AutomationError only afterwards.
 */
#include "Automation/ConnectionPoint.h"

#include <optional>

namespace ole {

std::uint32_t ConnectionPoint::Advise(DispatchPtr sink) {
  if (!sink) Raise(hr::kPointer, "ConnectionPoint::Advise");
  return sinks_.AddOwned(std::move(sink));
}

void ConnectionPoint::Unadvise(std::uint32_t cookie) {
  if (!sinks_.Remove(cookie)) Raise(hr::kNoConnection, "ConnectionPoint::Unadvise");
}

void ConnectionPoint::Fire(DispId id, std::vector<Variant> args) {
  std::optional<AutomationError> first;
  sinks_.ForEach([&](IDispatch& sink) {
    // Invoke can write to its arguments, so each sink gets a fresh copy of them.
    std::vector<Variant> copy = args;
    try {
      sink.Invoke(id, kMethod, copy);
    } catch (const AutomationError& e) {
      if (!first) first = e;
    }
  });
  if (first) throw *first;
}

}  // namespace ole

#include "ConnectionPoint.h"

#include <optional>

namespace ole {

std::uint32_t ConnectionPoint::Advise(DispatchPtr sink) {
  if (!sink) Raise(hr::kPointer, "ConnectionPoint::Advise");
  const std::uint32_t cookie = nextCookie_++;
  sinks_.emplace(cookie, std::move(sink));
  return cookie;
}

void ConnectionPoint::Unadvise(std::uint32_t cookie) {
  // CONNECT_E_NOCONNECTION
  if (sinks_.erase(cookie) == 0)
    Raise(ToErrorNumber(0x80040200u), "ConnectionPoint::Unadvise", "No such connection");
}

void ConnectionPoint::Fire(DispId id, std::vector<Variant> args) {
  // Walk a snapshot: a sink may unadvise itself or others while it is called.
  std::vector<DispatchPtr> snapshot;
  snapshot.reserve(sinks_.size());
  for (const auto& [cookie, sink] : sinks_) snapshot.push_back(sink);
  std::optional<AutomationError> first;
  for (const DispatchPtr& sink : snapshot) {
    std::vector<Variant> copy = args;
    try {
      sink->Invoke(id, kMethod, copy);
    } catch (const AutomationError& e) {
      if (!first) first = e;
    }
  }
  if (first) throw *first;
}

}  // namespace ole

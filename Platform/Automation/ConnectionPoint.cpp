#include "ConnectionPoint.h"

#include <optional>

namespace ole {

ConnectionPoint::~ConnectionPoint() { *alive_ = false; }

std::uint32_t ConnectionPoint::Advise(DispatchPtr sink) {
  if (!sink) Raise(hr::kPointer, "ConnectionPoint::Advise");
  const std::uint32_t cookie = nextCookie_++;
  sinks_.emplace(cookie, std::move(sink));
  return cookie;
}

void ConnectionPoint::Unadvise(std::uint32_t cookie) {
  if (sinks_.erase(cookie) == 0) Raise(hr::kNoConnection, "ConnectionPoint::Unadvise");
}

void ConnectionPoint::Fire(DispId id, std::vector<Variant> args) {
  // Walk the cookies of the sinks advised now; a callee may change the map.
  std::vector<std::uint32_t> cookies;
  cookies.reserve(sinks_.size());
  for (const auto& [cookie, sink] : sinks_) cookies.push_back(cookie);
  const std::shared_ptr<bool> alive = alive_;
  std::optional<AutomationError> first;
  for (const std::uint32_t cookie : cookies) {
    const auto it = sinks_.find(cookie);
    if (it == sinks_.end()) continue;  // unadvised by an earlier sink
    const DispatchPtr sink = it->second;  // held while it runs, even if it unadvises
    std::vector<Variant> copy = args;
    try {
      sink->Invoke(id, kMethod, copy);
    } catch (const AutomationError& e) {
      if (!first) first = e;
    }
    if (!*alive) break;  // a sink destroyed the object that fires
  }
  if (first) throw *first;
}

}  // namespace ole

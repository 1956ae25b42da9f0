#include "Tavlo/TavloEventSource.h"

#include <utility>

namespace tavlo {

std::uint32_t TavloEventSource::Advise(TavloEventsPtr sink) {
  std::uint32_t cookie = nextCookie_++;
  sinks_.emplace(cookie, std::move(sink));
  return cookie;
}

void TavloEventSource::Unadvise(std::uint32_t cookie) { sinks_.erase(cookie); }

std::vector<TavloEventsPtr> TavloEventSource::Snapshot() const {
  std::vector<TavloEventsPtr> sinks;
  sinks.reserve(sinks_.size());
  for (const auto& [cookie, sink] : sinks_) sinks.push_back(sink);
  return sinks;
}

void TavloEventSource::Fire(const std::function<void(TavloEvents&)>& event) {
  FlushPending();
  if (flag_ == 0 || sinks_.empty()) return;
  for (const TavloEventsPtr& sink : Snapshot()) event(*sink);
}

bool TavloEventSource::Query(const std::function<bool(TavloEvents&)>& question) {
  FlushPending();
  if (flag_ == 0) return false;
  for (const TavloEventsPtr& sink : Snapshot())
    if (question(*sink)) return true;
  return false;
}

void TavloEventSource::Post(std::function<void(TavloEvents&)> event) { pending_.push_back(std::move(event)); }

void TavloEventSource::FlushPending() {
  while (!pending_.empty()) {
    auto event = std::move(pending_.front());
    pending_.erase(pending_.begin());
    if (flag_ == 0) continue;
    for (const TavloEventsPtr& sink : Snapshot()) event(*sink);
  }
}

}  // namespace tavlo

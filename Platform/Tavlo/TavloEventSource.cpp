/*
 * Delivers events to the sinks, making sure that reports already waiting reach them ahead of any
 * newer event or question.
 */
#include "Tavlo/TavloEventSource.h"

#include <utility>

namespace tavlo {

std::uint32_t TavloEventSource::Advise(TavloEventsPtr sink) { return sinks_.AddOwned(std::move(sink)); }

std::uint32_t TavloEventSource::AdviseWeak(const std::weak_ptr<TavloEvents>& sink) { return sinks_.Add(sink); }

void TavloEventSource::Fire(const std::function<void(TavloEvents&)>& event) {
  FlushPending();
  if (flag_ == 0) return;
  sinks_.ForEach(event);
}

bool TavloEventSource::Query(const std::function<bool(TavloEvents&)>& question) {
  FlushPending();
  if (flag_ == 0) return false;
  return sinks_.Any(question);
}

void TavloEventSource::Post(std::function<void(TavloEvents&)> event) { pending_.push_back(std::move(event)); }

void TavloEventSource::FlushPending() {
  while (!pending_.empty()) {
    // Taken off the list before it is delivered: a sink may raise another event, and the nested
    // flush must go on with the next report, not repeat this one.
    auto event = std::move(pending_.front());
    pending_.erase(pending_.begin());
    // With events silenced, waiting reports are dropped, not kept for later.
    if (flag_ == 0) continue;
    sinks_.ForEach(event);
  }
}

}  // namespace tavlo

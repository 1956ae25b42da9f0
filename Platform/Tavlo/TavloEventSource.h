// TavloEventSource: the application's list of event sinks. Events go to a
// snapshot of the sinks taken when the event is raised, so a sink may
// subscribe or unsubscribe (itself or another) while it is called. Scopes
// the solution opens are reported only once the call that opened them has
// returned: they wait in a pending list that the next event, the next
// application call or the next idle moment delivers first.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Tavlo/TavloEvents.h"

namespace tavlo {

class TavloEventSource {
 public:
  std::uint32_t Advise(TavloEventsPtr sink);  // returns the cookie
  void Unadvise(std::uint32_t cookie);        // unknown cookies are ignored
  std::size_t SinkCount() const { return sinks_.size(); }

  // EventsFlag: 0 silences every event.
  std::int32_t Flag() const { return flag_; }
  void SetFlag(std::int32_t flag) { flag_ = flag; }

  // Calls `event` on each sink of the snapshot. Pending scope reports go first.
  void Fire(const std::function<void(TavloEvents&)>& event);
  // Asks each sink; true as soon as one answers true (the rest are not asked).
  bool Query(const std::function<bool(TavloEvents&)>& question);

  // A report that waits until the current call has returned.
  void Post(std::function<void(TavloEvents&)> event);
  void FlushPending();
  bool HasPending() const { return !pending_.empty(); }

 private:
  std::vector<TavloEventsPtr> Snapshot() const;

  std::map<std::uint32_t, TavloEventsPtr> sinks_;  // by cookie, in order of subscription
  std::uint32_t nextCookie_ = 1;
  std::int32_t flag_ = -1;
  std::vector<std::function<void(TavloEvents&)>> pending_;
};

}  // namespace tavlo

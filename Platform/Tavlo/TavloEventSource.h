// TavloEventSource: the application's list of event sinks. Events go to the
// sinks subscribed when the event is raised, each one only while it is still
// subscribed: a sink may subscribe or unsubscribe (itself or another), and
// release another sink, while it is called (the sinks are an ObserverList).
// The host holds a sink subscribed with Advise until it is unsubscribed; a
// sink that lives inside what it watches subscribes weakly (AdviseWeak) and
// unsubscribes when it goes. Scopes the solution opens are reported only once
// the call that opened them has returned: they wait in a pending list that
// the next event, the next application call or the next idle moment delivers
// first.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Automation/ObserverList.h"
#include "Tavlo/TavloEvents.h"

namespace tavlo {

class TavloEventSource {
 public:
  std::uint32_t Advise(TavloEventsPtr sink);                    // returns the cookie
  std::uint32_t AdviseWeak(const std::weak_ptr<TavloEvents>& sink);  // the host does not keep the sink
  // False for a cookie that is not subscribed (nothing else happens then).
  [[nodiscard]] bool Unadvise(std::uint32_t cookie) { return sinks_.Remove(cookie); }
  std::size_t SinkCount() const { return sinks_.Size(); }

  // EventsFlag: 0 silences every event.
  std::int32_t Flag() const { return flag_; }
  void SetFlag(std::int32_t flag) { flag_ = flag; }

  // Calls `event` on each sink. Pending scope reports go first.
  void Fire(const std::function<void(TavloEvents&)>& event);
  // Asks each sink; true as soon as one answers true (the rest are not asked).
  bool Query(const std::function<bool(TavloEvents&)>& question);

  // A report that waits until the current call has returned.
  void Post(std::function<void(TavloEvents&)> event);
  void FlushPending();
  bool HasPending() const { return !pending_.empty(); }

 private:
  ole::ObserverList<TavloEvents> sinks_;  // in order of subscription
  std::int32_t flag_ = -1;
  std::vector<std::function<void(TavloEvents&)>> pending_;
};

}  // namespace tavlo

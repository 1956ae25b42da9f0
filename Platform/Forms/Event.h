// Events of windows, forms and controls. An event has any number of handlers,
// called synchronously in the order they were connected, the way a form and a
// helper class can both handle one control's events. Raising walks a snapshot
// of the handlers, so a handler may connect or disconnect handlers (itself
// included) or raise further events while it runs; a handler disconnected
// during the event is not called after that. By-reference arguments
// (a key code, a Cancel flag) are shared by every handler: what one writes,
// the next and the raiser see.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Forms/Connection.h"
#include "Forms/ScopedConnection.h"

namespace forms {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Connection Connect(Handler handler) {
    Prune();
    auto slot = std::make_shared<Slot>();
    slot->handler = std::move(handler);
    slots_.push_back(slot);
    return Connection(slot);
  }

  void Raise(Args... args) const {
    const std::vector<std::shared_ptr<Slot>> snapshot = slots_;
    for (const auto& slot : snapshot)
      if (slot->connected) slot->handler(args...);
  }

  bool HasHandlers() const {
    for (const auto& slot : slots_)
      if (slot->connected) return true;
    return false;
  }

  void DisconnectAll() {
    for (const auto& slot : slots_) slot->connected = false;
    slots_.clear();
  }

 private:
  struct Slot : detail::SlotBase {
    Handler handler;
  };
  void Prune() {
    std::erase_if(slots_, [](const std::shared_ptr<Slot>& s) { return !s->connected; });
  }
  std::vector<std::shared_ptr<Slot>> slots_;
};

}  // namespace forms

// A handle on one handler connected to an event. Copies refer to the same
// handler; the handler stays connected until Disconnect, whatever happens to
// the handle.
#pragma once

#include <memory>
#include <utility>

namespace forms {

namespace detail {
struct SlotBase {
  bool connected = true;
};
}  // namespace detail

class Connection {
 public:
  Connection() = default;
  explicit Connection(std::weak_ptr<detail::SlotBase> slot) : slot_(std::move(slot)) {}
  void Disconnect() {
    if (auto slot = slot_.lock()) slot->connected = false;
    slot_.reset();
  }
  bool Connected() const {
    auto slot = slot_.lock();
    return slot && slot->connected;
  }

 private:
  std::weak_ptr<detail::SlotBase> slot_;
};

}  // namespace forms

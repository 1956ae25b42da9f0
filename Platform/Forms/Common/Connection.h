// A handle on one handler connected to an event. Copies refer to the same
// handler; the handler stays connected until Disconnect, whatever happens to
// the handle, and a handle may outlive its event.
#pragma once

#include <utility>

#include "Automation/ObserverList.h"

namespace forms {

class Connection {
 public:
  Connection() = default;
  explicit Connection(ole::ObserverLink link) : link_(std::move(link)) {}
  void Disconnect() { link_.Remove(); }
  bool Connected() const { return link_.Linked(); }

 private:
  ole::ObserverLink link_;
};

}  // namespace forms

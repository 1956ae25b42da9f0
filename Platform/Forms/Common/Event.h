// Events of windows, forms and controls. An event has any number of handlers,
// called synchronously in the order they were connected, the way a form and a
// helper class can both handle one control's events. The handlers are an
// ObserverList the event owns, so a handler may connect or disconnect
// handlers (itself included), raise further events or destroy the object
// whose event runs while it is called; a handler disconnected during the
// event is not called after that, one connected during it first hears the
// next one. By-reference arguments (a key code, a Cancel flag) are shared by
// every handler: what one writes, the next and the raiser see.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "Automation/ObserverList.h"
#include "Forms/Common/Connection.h"
#include "Forms/Common/ScopedConnection.h"

namespace forms {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Connection Connect(Handler handler) {
    return Connection(
        handlers_.Link(handlers_.AddOwned(std::make_shared<Handler>(std::move(handler)))));
  }

  void Raise(Args... args) const {
    handlers_.ForEach([&](Handler& handler) { handler(args...); });
  }

  bool HasHandlers() const { return !handlers_.Empty(); }

  void DisconnectAll() { handlers_.Clear(); }

 private:
  ole::ObserverList<Handler> handlers_;
};

}  // namespace forms

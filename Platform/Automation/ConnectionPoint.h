// Connection points: an object that raises events keeps one connection point
// per event interface; a client advises its sink and gets a cookie back, and
// unadvises with the cookie. The point holds an advised sink until it is
// unadvised. Events go to the sinks advised when Fire began, each one only
// while it is still advised: a sink may advise or unadvise (itself or
// another) while it is being called, and may even destroy the object that
// fires (the sinks are an ObserverList).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Automation/Dispatch.h"
#include "Automation/ObserverList.h"

namespace ole {

class ConnectionPoint {
 public:
  explicit ConnectionPoint(std::string interfaceId) : interfaceId_(std::move(interfaceId)) {}
  ConnectionPoint(const ConnectionPoint&) = delete;
  ConnectionPoint& operator=(const ConnectionPoint&) = delete;

  const std::string& InterfaceId() const { return interfaceId_; }
  std::uint32_t Advise(DispatchPtr sink);  // raises hr::kPointer for Nothing
  void Unadvise(std::uint32_t cookie);     // raises hr::kNoConnection when unknown
  std::size_t SinkCount() const { return sinks_.Size(); }

  // Invokes member `id` as a method on every advised sink. A sink's error is
  // passed on to the caller after every sink has been called.
  void Fire(DispId id, std::vector<Variant> args);

 private:
  std::string interfaceId_;
  ObserverList<IDispatch> sinks_;
};

// Implemented by objects that raise events through connection points.
class IConnectionPointContainer {
 public:
  virtual ~IConnectionPointContainer() = default;
  // The connection point of an event interface id; nullptr when the object has none.
  virtual ConnectionPoint* FindConnectionPoint(std::string_view interfaceId) = 0;
};

}  // namespace ole

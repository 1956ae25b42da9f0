// EventsIgnored: one level of the solution's own scope (StartIgnoreEvents)
// for the length of a C++ scope, left however the scope ends. While the
// level is held the host's notices are the solution's own work and go
// unheard; a failure deep inside cannot leave the handler one level too
// deep, which would deafen the drawing model for the rest of the session.
//
//   const corva::EventsIgnored ignored(handler, "Move shapes");
//   const corva::EventsIgnored ignored(handler, "", "MigrateShape");  // logged
//
// A failed entry holds nothing: the caller hears of the failure and the
// handler is as deep as before.
//
// With a caller name the entry and the exit are logged as waypoints
// ("<caller> calles ICommand::StartIgnoreEvents" / "...StopIgnoreEvents").
#pragma once

#include <string>
#include <string_view>

namespace corva {

class CCommandHandler;

class [[nodiscard]] EventsIgnored {
 public:
  EventsIgnored(CCommandHandler& handler, const std::string& undoString, std::string_view caller = {});
  // When the scope ends normally a failure to leave goes to the caller; when
  // it ends by an exception that one is reported and the leaving's own is dropped.
  ~EventsIgnored() noexcept(false);
  EventsIgnored(const EventsIgnored&) = delete;
  EventsIgnored& operator=(const EventsIgnored&) = delete;

 private:
  void Leave();

  CCommandHandler& handler_;
  std::string caller_;
  int exceptions_;  // exceptions in flight when the scope began
};

}  // namespace corva

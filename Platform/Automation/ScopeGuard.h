// Scope guards: state that holds for the length of a call and is put back
// however the call ends, by return or by exception, so that a failure deep
// inside cannot leave an object believing it is still loading, still writing
// or still inside a scope.
//
//   const ole::ScopedValue loading(loading_, true);   // a flag for the call
//   ole::ScopeExit restore([&] { host.SetEventsFlag(events); });
#pragma once

#include <exception>
#include <utility>

namespace ole {

// Gives a variable a value for the length of a scope and puts back the value
// it had before (an "inside this call" flag ends as it began, also when calls
// nest).
template <class T>
class [[nodiscard]] ScopedValue {
 public:
  ScopedValue(T& target, T value) : target_(target), saved_(std::exchange(target, std::move(value))) {}
  ~ScopedValue() { target_ = std::move(saved_); }
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;

 private:
  T& target_;
  T saved_;
};

// Runs an action when a scope ends: for state a setter or another object
// keeps. When the scope ends normally, a failure of the action goes to the
// caller; when it ends by an exception, the action's own failure is dropped,
// so the first failure is the one reported.
template <class Action>
class [[nodiscard]] ScopeExit {
 public:
  explicit ScopeExit(Action action) : action_(std::move(action)), exceptions_(std::uncaught_exceptions()) {}
  ~ScopeExit() noexcept(false) {
    if (std::uncaught_exceptions() == exceptions_) {
      action_();
      return;
    }
    try {
      action_();
    } catch (...) {
      // Unwinding already: a second failure would end the process; the first one goes on.
    }
  }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  Action action_;
  int exceptions_;  // exceptions in flight when the scope began
};

}  // namespace ole

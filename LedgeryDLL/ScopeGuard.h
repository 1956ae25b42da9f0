// ScopeGuard: runs its action when it goes out of scope, however the scope
// ends. A flag set for the length of a call is reset by it, so an exception
// cannot leave the flag set:
//
//   busy_ = true;
//   const ScopeGuard done([this] { busy_ = false; });
#pragma once

#include <utility>

namespace ledgery {

template <class Action>
class ScopeGuard {
 public:
  explicit ScopeGuard(Action action) : action_(std::move(action)) {}
  // The action must not raise: it runs while an exception may be unwinding.
  ~ScopeGuard() { action_(); }
  ScopeGuard(const ScopeGuard&) = delete;
  ScopeGuard& operator=(const ScopeGuard&) = delete;

 private:
  Action action_;
};

}  // namespace ledgery

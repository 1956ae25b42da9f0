// Disconnects its handler when it goes out of scope: for objects that handle
// the events of controls they do not own.
#pragma once

#include <utility>

#include "Forms/Common/Connection.h"

namespace forms {

class ScopedConnection {
 public:
  ScopedConnection() = default;
  ScopedConnection(Connection c) : c_(std::move(c)) {}
  ScopedConnection(ScopedConnection&& other) noexcept : c_(std::exchange(other.c_, {})) {}
  ScopedConnection& operator=(ScopedConnection&& other) noexcept {
    if (this != &other) {
      c_.Disconnect();
      c_ = std::exchange(other.c_, {});
    }
    return *this;
  }
  ScopedConnection(const ScopedConnection&) = delete;
  ScopedConnection& operator=(const ScopedConnection&) = delete;
  ~ScopedConnection() { c_.Disconnect(); }
  void Disconnect() { c_.Disconnect(); }

 private:
  Connection c_;
};

}  // namespace forms

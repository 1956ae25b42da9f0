// StatementLease: the statement a cursor reads with, lent by its connection.
#pragma once

#include <memory>
#include <utility>

#include "PreparedStatement.h"

namespace dao {

class Connection;

// The statement a cursor reads with, lent by the connection until the cursor
// gives it back: a kept statement, or one compiled for the cursor alone.
class StatementLease {
 public:
  StatementLease() = default;
  StatementLease(StatementLease&& other) noexcept { *this = std::move(other); }
  StatementLease& operator=(StatementLease&& other) noexcept {
    statement_ = std::exchange(other.statement_, nullptr);
    own_ = std::move(other.own_);
    lent_ = std::exchange(other.lent_, nullptr);
    return *this;
  }

  PreparedStatement* operator->() const { return statement_; }
  PreparedStatement& operator*() const { return *statement_; }
  explicit operator bool() const { return statement_ != nullptr; }

 private:
  friend class Connection;
  PreparedStatement* statement_ = nullptr;  // the statement, whoever owns it
  std::unique_ptr<PreparedStatement> own_;  // a statement compiled for this cursor alone
  bool* lent_ = nullptr;                    // the kept statement's mark of being lent
};

}  // namespace dao

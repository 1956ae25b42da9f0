// Transaction: a transaction of the project database that rolls back when
// it goes out of scope uncommitted, so no half-applied change survives an
// exception. The work handed to the connection while it is open (the
// component notices of a data transaction joined to it) runs when it
// commits and is dropped when it rolls back.
#pragma once

#include "LedgeryDLL/Database/DatabaseConnection.h"

namespace ledgery {

class Transaction {
 public:
  explicit Transaction(DatabaseConnection& connection) : connection_(connection) {
    connection_.BeginTrans();
  }
  ~Transaction() {
    if (!done_) connection_.Rollback();
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void Commit() {
    connection_.CommitTrans();
    done_ = true;
  }

 private:
  DatabaseConnection& connection_;
  bool done_ = false;
};

}  // namespace ledgery

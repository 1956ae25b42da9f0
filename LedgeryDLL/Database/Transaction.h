// Transaction: a workspace transaction that rolls back when it goes out of
// scope uncommitted, so no half-applied change survives an exception.
#pragma once

#include "Dao/Workspace.h"

namespace ledgery {

class Transaction {
 public:
  explicit Transaction(dao::Workspace& workspace) : workspace_(workspace) { workspace_.BeginTrans(); }
  ~Transaction() {
    if (!done_) {
      try {
        workspace_.Rollback();
      } catch (...) {  // a failed rollback leaves nothing more to undo here
      }
    }
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void Commit() {
    workspace_.CommitTrans();
    done_ = true;
  }

 private:
  dao::Workspace& workspace_;
  bool done_ = false;
};

}  // namespace ledgery

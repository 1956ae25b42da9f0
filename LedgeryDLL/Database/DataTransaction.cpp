#include "LedgeryDLL/Database/DataTransaction.h"

#include "Dao/EngineError.h"
#include "LedgeryDLL/Database/DatabaseConnection.h"
#include "LedgeryDLL/Database/TagService.h"

namespace ledgery {

DataTransaction::DataTransaction(TagService& tags) : tags_(tags) {
  if (tags_.depth_ == 0) {
    DatabaseConnection& connection = tags_.connection_;
    joined_ = connection.InTransaction();
    if (joined_) {
      waiting_ = connection.WaitingWork();
    } else {
      connection.BeginTrans();
    }
    tags_.failed_ = false;
    if (tags_.registry_) tags_.registry_->BeginCounterJournal();
    outermost_ = true;
  }
  ++tags_.depth_;
}

void DataTransaction::Commit() {
  if (done_) return;
  if (!outermost_) {
    done_ = true;
    --tags_.depth_;
    return;
  }
  if (tags_.failed_)
    ole::Raise(dao::err::kReservedError, "cLedgery",
               "A part of the change failed; nothing of it was written.");
  tags_.StoreChangedCounters();
  // What was written is announced once it is committed, in the order it
  // was; joined, that is when the transaction it joined commits.
  if (!joined_) tags_.connection_.CommitTrans();
  if (tags_.registry_) tags_.registry_->EndCounterJournal(true);
  done_ = true;
  --tags_.depth_;
}

DataTransaction::~DataTransaction() {
  if (done_) return;
  --tags_.depth_;
  if (!outermost_) {
    tags_.failed_ = true;
    return;
  }
  DatabaseConnection& connection = tags_.connection_;
  if (joined_) {
    // The failure reaches the code that opened the transaction, which rolls
    // it back; nothing of the change is announced.
    connection.CountWrite();
    connection.DropWaitingWork(waiting_);
  } else {
    connection.Rollback();
  }
  if (cTagNumbers* registry = tags_.registry_.get()) {
    const auto components = registry->JournaledComponents();
    registry->EndCounterJournal(false);
    // Statuses this settles again are written and announced with the
    // transaction that holds them.
    tags_.RestoreRegistrations(components);
  }
  tags_.failed_ = false;
}

DataSavepoint::DataSavepoint(TagService& tags, Set set) : tags_(tags) {
  if (tags_.depth_ == 0)
    ole::Raise(dao::err::kNoTransaction, "cLedgery", "A part of a change opens inside the change.");
  deferred_ = set == Set::kAtFirstStatement;
  if (deferred_)
    tags_.connection_.DeferSavepoint();
  else
    tags_.connection_.Execute(dao::Sql("SAVEPOINT ledgery_part"));
  waiting_ = tags_.connection_.WaitingWork();
  failed_ = tags_.failed_;
  if (tags_.registry_) tags_.registry_->BeginPartJournal();
}

DataSavepoint::~DataSavepoint() { Rollback(); }

bool DataSavepoint::HasSavepoint() noexcept {
  LastStatement();
  return set_;
}

void DataSavepoint::LastStatement() noexcept {
  if (!deferred_) return;
  deferred_ = false;
  set_ = tags_.connection_.EndDeferredSavepoint();
}

void DataSavepoint::Release() {
  if (done_) return;
  if (HasSavepoint()) tags_.connection_.Execute(dao::Sql("RELEASE ledgery_part"));
  done_ = true;
  if (tags_.registry_) tags_.registry_->EndPartJournal(true);
}

void DataSavepoint::Rollback() noexcept {
  if (done_) return;
  done_ = true;
  DatabaseConnection& connection = tags_.connection_;
  bool undone = true;
  try {
    if (HasSavepoint()) {
      connection.Execute(dao::Sql("ROLLBACK TO ledgery_part"));
      connection.Execute(dao::Sql("RELEASE ledgery_part"));
    }
  } catch (const ole::AutomationError&) {
    undone = false;  // the engine ended the transaction: nothing of it commits
  }
  if (cTagNumbers* registry = tags_.registry_.get())
    tags_.RestoreRegistrations(registry->EndPartJournal(false));
  connection.DropWaitingWork(waiting_);
  tags_.failed_ = undone ? failed_ : true;
}

}  // namespace ledgery

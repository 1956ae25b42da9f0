// DataTransaction: the transaction of a change of component data. The
// outermost one begins a transaction of the project database and the tag
// service's journal of the counters and registrations; nested ones (a
// counter batch, the values passed on to associated components) join it.
// When the outermost commits, the counters that changed in it are written to
// KSCombinations first, in the same transaction, so a counter is stored
// exactly when the rows that use it are: after a crash or a kill no counter
// is handed out twice. When it ends without a commit, or after a nested one
// failed, the database rolls back, the counters go back to what they were
// and the tag registry takes the stored tags of the components it registered
// meanwhile. The component notices posted during the change wait for the
// commit (DatabaseConnection::AfterCommit) and are dropped with a rollback.
//
// Opened inside a plain Transaction (Transaction.h), the change joins it: its
// counters are written into that transaction, and its notices are handed to
// it, so they go out when that transaction commits and never when it rolls
// back. A joined change that fails takes back its notices and gives the
// failure to the code that opened the transaction, which rolls it back; the
// registry keeps the counters taken (a counter lost with a rollback leaves a
// gap, never a counter given twice). Counters given back (CloseCounterGap)
// are put back only by a DataTransaction's own rollback, so code that closes
// a counter gap opens one.
//
//   DataTransaction transaction(tags);
//   ... statements, counters, notices ...
//   transaction.Commit();
//
// DataSavepoint: a part of a change that can fail on its own, opened inside a
// DataTransaction. Release keeps the part in the change; a part not released
// takes back only what it did (its statements, counters, registrations and
// notices), and the change goes on and can still commit what came before it.
//
//   DataTransaction transaction(tags);
//   ... statements that stay ...
//   DataSavepoint part(tags);
//   ... statements that may fail ...
//   part.Release();  // or part.Rollback(), then the commit keeps the rest
//   transaction.Commit();
//
// A part that seldom writes (the tag work of an add, which mostly keeps what
// it works out for the row's one statement) defers its savepoint to its
// first statement: without one, its release and rollback run none either.
#pragma once

#include <cstddef>

namespace ledgery {

class TagService;

class DataTransaction {
 public:
  explicit DataTransaction(TagService& tags);
  ~DataTransaction();
  DataTransaction(const DataTransaction&) = delete;
  DataTransaction& operator=(const DataTransaction&) = delete;

  // The outermost commits; a nested one only marks its part as done. Raises
  // when a nested transaction of the same change failed, and when the
  // database cannot commit; nothing of the change is kept then.
  void Commit();

 private:
  TagService& tags_;
  bool outermost_ = false;
  bool joined_ = false;      // inside a transaction opened elsewhere
  std::size_t waiting_ = 0;  // work waiting for the joined transaction before the change
  bool done_ = false;
};

class DataSavepoint {
 public:
  enum class Set { kNow, kAtFirstStatement };
  // Raises outside a DataTransaction, and when the savepoint cannot be set.
  explicit DataSavepoint(TagService& tags, Set set = Set::kNow);
  ~DataSavepoint();  // Rollback unless released
  DataSavepoint(const DataSavepoint&) = delete;
  DataSavepoint& operator=(const DataSavepoint&) = delete;

  void Release();
  // When the database cannot go back to the savepoint, the whole change
  // fails at its commit.
  void Rollback() noexcept;
  // A deferred savepoint not set so far is not set for the part's last
  // statement, one that leaves nothing of itself when it fails (an INSERT):
  // a rollback then has nothing to take back in the database.
  void LastStatement() noexcept;

 private:
  TagService& tags_;
  std::size_t waiting_ = 0;  // work waiting for the commit before the part
  bool failed_ = false;      // a nested transaction had failed before the part
  bool deferred_ = false;    // the savepoint waits for the part's first statement
  bool set_ = true;          // the database has the savepoint, once not deferred
  bool done_ = false;
  // Whether the database has the part's savepoint.
  bool HasSavepoint() noexcept;
};

}  // namespace ledgery

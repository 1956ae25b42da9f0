// DataTransaction: the transaction of a change of component data. The
// outermost one begins a workspace transaction and a journal of the tag
// counters; nested ones (a counter batch, the values passed on to associated
// components) join it. When the outermost commits, the counters that changed
// in it are written to KSCombinations first, in the same transaction, so a
// counter is stored exactly when the rows that use it are: after a crash or a
// kill no counter is handed out twice. When it ends without a commit, or
// after a nested one failed, the database rolls back, the counters go back
// to what they were and the tag registry takes the stored tags of the
// components it registered meanwhile. The component notices posted during
// the change wait for the commit and are dropped with a rollback.
//
// Opened inside a plain workspace Transaction (Transaction.h), the change
// joins it: its counters are written into that transaction, which commits
// or rolls back the file; the registry keeps the counters taken (a counter
// lost with a rollback leaves a gap, never a counter given twice). Counters
// given back (CloseCounterGap) are put back only by a DataTransaction's own
// rollback, so code that closes a counter gap opens one.
//
//   DataTransaction transaction(*this);
//   ... statements, counters, notices ...
//   transaction.Commit();
//
// DataSavepoint: a part of a change that can fail on its own, opened inside a
// DataTransaction. Release keeps the part in the change; a part not released
// takes back only what it did (its statements, counters, registrations and
// notices), and the change goes on and can still commit what came before it.
//
//   DataTransaction transaction(*this);
//   ... statements that stay ...
//   DataSavepoint part(*this);
//   ... statements that may fail ...
//   part.Release();  // or part.Rollback(), then the commit keeps the rest
//   transaction.Commit();
#pragma once

#include <cstddef>
#include <string_view>

namespace ledgery {

class CLedgery;

class DataTransaction {
 public:
  explicit DataTransaction(CLedgery& ledgery);
  ~DataTransaction();
  DataTransaction(const DataTransaction&) = delete;
  DataTransaction& operator=(const DataTransaction&) = delete;

  // The outermost commits; a nested one only marks its part as done. Raises
  // when a nested transaction of the same change failed.
  void Commit();

 private:
  CLedgery& ledgery_;
  bool outermost_ = false;
  bool joined_ = false;  // inside a workspace transaction opened elsewhere
  bool done_ = false;
};

class DataSavepoint {
 public:
  // Raises outside a DataTransaction, and when the savepoint cannot be set.
  explicit DataSavepoint(CLedgery& ledgery);
  ~DataSavepoint();  // Rollback unless released
  DataSavepoint(const DataSavepoint&) = delete;
  DataSavepoint& operator=(const DataSavepoint&) = delete;

  void Release();
  // When the database cannot go back to the savepoint, the whole change
  // fails at its commit.
  void Rollback() noexcept;

 private:
  CLedgery& ledgery_;
  std::size_t notices_ = 0;  // notices held before the part
  bool failed_ = false;      // a nested transaction had failed before the part
  bool done_ = false;
};

}  // namespace ledgery

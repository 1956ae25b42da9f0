// DatabaseConnection: the open project database of CLedgery and its parts:
// the engine's workspace and the database file, the statements run on it,
// its transactions, and the work that waits for a transaction's commit.
//
// Every statement run through Execute, and every rollback, counts as a write
// (Writes): a row read at one count stands for the stored row while the count
// stays (RowSnapshot).
//
// Transactions are opened through Transaction (Transaction.h) and
// DataTransaction (DataTransaction.h), never on the workspace itself, so
// that the work waiting for one goes with it: AfterCommit keeps the work
// (the component notices of a change) while a transaction is open and runs
// it, in order, right after the transaction commits; a rollback drops it. A
// failure of that work is logged and goes no further: the transaction has
// committed and what it wrote stays written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Dao/Database.h"
#include "Dao/Workspace.h"

namespace ledgery {

class IMessages;

class DatabaseConnection {
 public:
  explicit DatabaseConnection(IMessages& messages) : messages_(messages) {}
  DatabaseConnection(const DatabaseConnection&) = delete;
  DatabaseConnection& operator=(const DatabaseConnection&) = delete;

  // Takes the workspace the database opens in (Close closes it again), then
  // opens the file in it; a failed open raises as the workspace does and
  // keeps no database.
  void Attach(const dao::WorkspacePtr& workspace);
  void OpenDatabase(const std::string& path);
  // Closes the database and the workspace, whatever fails on the way; the
  // work waiting for a commit is dropped.
  void Close() noexcept;
  bool IsOpen() const { return database_ != nullptr; }
  const dao::DatabasePtr& Database() const { return database_; }
  const dao::WorkspacePtr& Workspace() const { return workspace_; }
  // Both raise 3420 (object closed) while the database is not open.
  dao::Database& Db() const;
  dao::Workspace& Ws() const;

  // --- statements ------------------------------------------------------------
  void Execute(const dao::Sql& statement);
  dao::RecordsetPtr Query(const dao::Sql& statement);
  bool HasTable(std::string_view name) const;
  bool HasColumn(std::string_view table, std::string_view column) const;
  // Columns both tables have, in the order of the first.
  std::vector<std::string> SharedColumns(std::string_view table, std::string_view other) const;
  // A text column that takes empty text.
  void AddTextColumn(std::string_view table, std::string_view column);
  // Renames a table, also when only the letter case changes.
  void RenameTable(std::string_view from, std::string_view to);
  // The row count of a query, 16-bit: more than 32,767 rows overflow.
  static std::int16_t RecordCount(dao::Recordset& rows);

  // The statements and rollbacks so far.
  std::uint64_t Writes() const { return writes_; }
  // Something that is no statement of Execute changed what is stored.
  void CountWrite() {
    ++writes_;
    ++definitionChanges_;
  }
  // The statements so far that may have changed the tables' columns or the
  // fields' definitions (DSFieldInfo), the rollbacks, the opens and closes:
  // what was read of them at one count holds while the count stays.
  std::uint64_t DefinitionChanges() const { return definitionChanges_; }

  // --- transactions ----------------------------------------------------------
  bool InTransaction() const { return workspace_ && workspace_->InTransaction(); }
  void BeginTrans();
  // Commits, then runs the work that waited for it. A commit that fails
  // raises and leaves the transaction for Rollback.
  void CommitTrans();
  // Rolls back (a failed rollback leaves nothing more to undo) and drops the
  // waiting work.
  void Rollback() noexcept;
  // Runs `work` right after the open transaction commits, or now when none is
  // open (a failure then reaches the caller).
  void AfterCommit(std::function<void()> work);
  // The work waiting so far; a part of a transaction that fails drops what it
  // added (DropWaitingWork with the count it began at).
  std::size_t WaitingWork() const { return waiting_.size(); }
  void DropWaitingWork(std::size_t from) noexcept;
  // The savepoint of a part of a change (DataSavepoint) set right before the
  // next statement of Execute, if one comes: a part that mostly writes
  // nothing costs no statement. EndDeferredSavepoint tells whether it was
  // set, and forgets it.
  void DeferSavepoint();
  bool EndDeferredSavepoint() noexcept;

 private:
  // A damaged file met while working (3049): the user is told once, with
  // the engine's reason; the engine writes nothing more into it.
  void TellDamage(const ole::AutomationError& e);
  template <class Step>
  auto TellingDamage(Step step) -> decltype(step()) {
    try {
      return step();
    } catch (const ole::AutomationError& e) {
      TellDamage(e);
      throw;
    }
  }

  IMessages& messages_;
  dao::DatabasePtr database_;    // the open project database; none before open and after close
  dao::WorkspacePtr workspace_;  // the engine's default workspace: opens and carries transactions
  std::uint64_t writes_ = 0;
  std::uint64_t definitionChanges_ = 0;
  bool toldDamage_ = false;         // the user was told the open file is damaged
  bool savepointDeferred_ = false;  // to be set before the next statement
  bool deferredSet_ = false;        // the deferred savepoint was set
  std::vector<std::function<void()>> waiting_;  // in the order it was handed over
};

}  // namespace ledgery

// Connection: the one SQLite connection to a database file that every
// Database object of a workspace on that file shares, so a workspace
// transaction covers all of them, DDL included.
//
// Opening checks, before SQLite touches the file: it exists (else 3024), it is
// a database (its first bytes are SQLite's header, or it is empty; else 3343,
// and the file is left exactly as it was), its path is not too long for
// SQLite (else 3044), it is writable (its permission bits allow writing, for
// every user including root, as the engine honoured a read-only file; else
// 3051), and no other process has it open (its LockFile; else 3051). It then
// runs with a write-ahead journal and
// synchronous=NORMAL: a crash of the program loses no committed transaction
// (SQLite replays the journal at the next open); a power cut may lose the
// last ones, never the file's consistency. The connection is used by one
// thread only, so it runs without SQLite's own locking. Closing checkpoints the journal,
// returns the file to a rollback journal and removes the -wal and -shm files,
// so a closed database is one self-contained file.
//
// A read-only connection takes no lock and changes nothing in the file, not
// even its journal mode: it reads a file to find out what it is.
//
// Statements are compiled once and kept by their text, so a statement run
// again with new bound values costs no parsing. A Sql object run here notes
// where its compiled form is kept, so the same object run again (a statement
// the caller keeps) finds it without hashing its text. A cursor borrows the
// kept statement while it reads; a second cursor on the same text meanwhile
// gets one of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Dialect.h"
#include "LockFile.h"
#include "PreparedStatement.h"
#include "StatementLease.h"
#include "RowSet.h"

struct sqlite3;

namespace dao {

class Cursor;
class Sql;

class Connection {
 public:
  // Raises 3024, 3343, 3044, 3051, 3049 for a damaged file (the engine's
  // quick check runs at every open for writing) or the mapped SQLite error.
  static std::shared_ptr<Connection> Open(const std::string& path, bool readOnly = false);
  // The longest path of a database file SQLite opens: it keeps room in its
  // buffers for the longest companion suffix ("-journal").
  static std::size_t MaxPathLength();
  ~Connection();  // Close()
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  const std::string& Path() const { return path_; }

  // Runs a statement that returns no rows; it takes effect whole or raises.
  // `source` names the member for errors ("Dao.Database").
  void Execute(const Sql& statement, std::string_view source);
  // The rows the last INSERT, UPDATE or DELETE changed.
  std::int32_t Changes() const;
  // Runs a row-returning statement and keeps its rows.
  RowSet Query(const Sql& statement, std::string_view source);

  // A cursor's statement: lent out of the kept ones (or compiled) for the
  // cursor's own use, and given back when it is done (3219 for a statement
  // that returns no rows).
  StatementLease TakeQuery(const Sql& query, std::string_view source);
  void GiveBack(const Sql& query, StatementLease lease);
  // A cursor reads its statement from now on / no longer.
  void Reading(Cursor* cursor) { cursors_.push_back(cursor); }
  void DoneReading(Cursor* cursor);

  // The stored name of a table, found ignoring case; nothing when absent.
  std::optional<std::string> TableName(std::string_view name);
  // The columns of a table in their order.
  std::vector<ColumnInfo> Columns(std::string_view table);

  bool InTransaction() const;
  void Begin();  // BEGIN IMMEDIATE: takes the write lock now, or fails with 3051
  void Commit();
  void Rollback();  // does nothing when SQLite has already ended the transaction

  // Copies the database, as committed, into a new file through the backup API.
  void CopyTo(const std::string& path);

  // Ends the connection; a pending transaction is rolled back. Never raises.
  void Close() noexcept;

 private:
  Connection(std::string path, sqlite3* db, std::unique_ptr<LockFile> lock)
      : path_(std::move(path)), db_(db), lock_(std::move(lock)) {}
  void Configure(bool readOnly);
  // Raises 3049 with the engine's finding when its quick check finds damage.
  void CheckWhole();
  // Raises 3049 once a call met damage: nothing more is written.
  void RefuseIfDamaged(std::string_view source) const;
  void RunFixed(const char* sql, std::string_view source);
  // A fixed statement that runs often (BEGIN, COMMIT ...), compiled once and
  // kept in `kept`, so a transaction costs no parsing.
  void RunKept(std::unique_ptr<PreparedStatement>& kept, const char* sql, std::string_view source);
  // Before a statement that may change what they read: every reading cursor
  // holds its remaining rows and lets its statement go.
  void HoldCursors();
  Cursor* TakeCursor();  // the last reading cursor, off the list
  struct Kept {
    std::unique_ptr<PreparedStatement> statement;
    bool lent = false;  // a cursor reads with it
  };
  // The kept form of a statement: through the note the Sql object carries,
  // else by its text (noted in the object for its next run); null when none.
  Kept* FindKept(const Sql& statement);
  Kept& Keep(const Sql& statement, std::unique_ptr<PreparedStatement> compiled);
  // Past the limit, the kept statements no cursor reads with are let go.
  void MakeRoom();
  // The compiled statement of `statement`, or null for a make-table copy,
  // which is then left in `makeTable` (it is never kept: it reads the schema
  // each time). While a cursor reads with the kept one, the statement is
  // compiled anew into `alone`.
  PreparedStatement* Compiled(const Sql& statement, std::string_view source,
                              RewrittenStatement& makeTable,
                              std::unique_ptr<PreparedStatement>& alone);
  void MakeTable(const RewrittenStatement& rewrite, const Sql& statement, std::string_view source);

  std::string path_;   // the path the file was opened with
  sqlite3* db_;        // the connection; null once closed
  std::unique_ptr<LockFile> lock_;  // held until the file is closed; none when read-only
  bool configured_{};  // the journal is set up, so closing folds it back
  // By statement text. The standard hash of a string lets the map find a
  // text in a small cache (the usual few statements) by comparing texts,
  // without hashing the text at every run.
  std::unordered_map<std::string, Kept> cache_;
  // Stands for the kept statements as they are: a Sql object's note made
  // under another mark (before statements were let go) is not trusted.
  std::shared_ptr<const int> cacheMark_ = std::make_shared<const int>(0);
  std::vector<Cursor*> cursors_;  // cursors reading a statement of this connection
  std::unique_ptr<PreparedStatement> begin_;     // BEGIN IMMEDIATE
  std::unique_ptr<PreparedStatement> commit_;    // COMMIT
  std::unique_ptr<PreparedStatement> rollback_;  // ROLLBACK
};

}  // namespace dao

// Database: one open database file, made by Workspace::OpenDatabase. Every
// Database object on the same file in a workspace shares one SQLite
// connection, so the workspace's transaction covers them all.
//
// Statements are SQLite's dialect with the engine's behaviour (Dialect.h):
// True / False are -1 / 0, every text column made by CREATE TABLE or ALTER
// TABLE ADD ignores letter case (COLLATE NOCASE), and a make-table copy
// "SELECT * INTO new FROM old [WHERE ...]" copies old's definition. Names and
// values from users go in through Sql (quoted names, bound values); one
// statement per call: text after it raises 3142.
//
// Failures raise ole::AutomationError with the engine's numbers (EngineError.h).
// A closed Database raises 3420 for every member but Name and Close.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Recordset.h"
#include "Sql.h"
#include "TableDef.h"

namespace dao {

class Connection;

// Execute's option: fail on any error. It is the only mode: every statement
// takes effect whole or raises.
constexpr int dbFailOnError = 128;

class Database {
 public:
  Database(std::string name, std::shared_ptr<Connection> connection);
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // The path the database was opened with.
  const std::string& Name() const { return name_; }

  // Runs a statement that returns no rows (3065 for one that does).
  void Execute(const Sql& statement, int options = dbFailOnError);
  void Execute(std::string_view sql, int options = dbFailOnError);
  // The rows the last Execute changed.
  std::int32_t RecordsAffected() const;

  // A table's name (found ignoring case) opens a table recordset, for
  // appending; any other text is a row-returning statement (3219 otherwise).
  RecordsetPtr OpenRecordset(std::string_view tableOrSql);
  // Always a statement, never a table, whatever its text.
  RecordsetPtr OpenRecordset(const Sql& query);
  // The same, keeping a statement the caller has no more use for instead
  // of a copy of it.
  RecordsetPtr OpenRecordset(Sql&& query);

  // The definition of a table; 3265 when there is no such table.
  TableDefPtr TableDefs(std::string_view name);

  // Copies the database, as last committed, into a new file `path` through
  // SQLite's backup API (3204 when the file exists, 3246 inside a transaction).
  void CopyTo(std::string_view path);

  void Close();

 private:
  Connection& Open() const;

  std::string name_;                        // the path as given to OpenDatabase
  std::shared_ptr<Connection> connection_;  // shared with the workspace; null once closed
};

using DatabasePtr = std::shared_ptr<Database>;

}  // namespace dao

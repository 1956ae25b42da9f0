// PreparedStatement: one compiled SQLite statement, finalized with its owner.
// A statement is always reset after use (Rows/Run end with a reset, even when
// they raise), so none is ever left holding a read or a lock.
#pragma once

#include <span>
#include <string_view>

#include "Automation/Variant.h"
#include "RowSet.h"
#include "Sql.h"

struct sqlite3;
struct sqlite3_stmt;

namespace dao {

class PreparedStatement {
 public:
  // Compiles the one statement of `sql`; text after it other than blanks,
  // comments and ';' raises kTextAfterStatement (3142), so a value spliced
  // into the text can never add a statement of its own.
  PreparedStatement(sqlite3* db, std::string_view sql, std::string_view source);
  ~PreparedStatement();
  PreparedStatement(const PreparedStatement&) = delete;
  PreparedStatement& operator=(const PreparedStatement&) = delete;

  sqlite3_stmt* Handle() const { return stmt_; }
  int ColumnCount() const { return columns_; }
  // The columns of its rows, worked out once and again after SQLite compiled
  // the statement anew (a schema change since, seen at the first step): ask
  // after the first step for the columns the rows are read with.
  const ColumnList& Columns();

  // Binds one value per '?'; a different count raises kTooFewParameters (3061).
  // Text is bound without a copy: `values`, and the texts they borrow, must
  // outlive the step. Every use binds every value, so a reset leaves the old
  // bindings in place unread.
  void Bind(std::span<const SqlParameter> values);
  // Steps once: true with a row, false at the end. A failure resets and raises.
  bool Step();
  void Reset();

 private:
  sqlite3* db_;              // the connection the statement belongs to
  sqlite3_stmt* stmt_{};     // the compiled statement
  std::string_view source_;  // "Dao.X" of the member that uses it, for errors
  int columns_ = 0;          // columns of its rows; 0 for a statement that returns none
  int parameters_ = 0;       // its '?' placeholders
  ColumnList columnList_;    // Columns(), as of `compiled_`
  int compiled_ = -1;        // SQLite's count of the statement's recompilations then
};

// Resets a statement when the scope that uses it ends.
class StatementUse {
 public:
  explicit StatementUse(PreparedStatement& statement) : statement_(statement) {}
  ~StatementUse() { statement_.Reset(); }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  PreparedStatement& statement_;
};

}  // namespace dao

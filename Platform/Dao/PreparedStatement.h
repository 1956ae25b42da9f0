// PreparedStatement: one compiled SQLite statement, finalized with its owner.
// A statement is always reset after use (Rows/Run end with a reset, even when
// they raise), so none is ever left holding a read or a lock.
#pragma once

#include <string_view>
#include <vector>

#include "Automation/Variant.h"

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

  // Binds one value per '?'; a different count raises kTooFewParameters (3061).
  // Text is bound without a copy: `values` must outlive the step. Every use
  // binds every value, so a reset leaves the old bindings in place unread.
  void Bind(const std::vector<ole::Variant>& values);
  // Steps once: true with a row, false at the end. A failure resets and raises.
  bool Step();
  void Reset();

 private:
  sqlite3* db_;              // the connection the statement belongs to
  sqlite3_stmt* stmt_{};     // the compiled statement
  std::string_view source_;  // "Dao.X" of the member that uses it, for errors
  int columns_ = 0;          // columns of its rows; 0 for a statement that returns none
  int parameters_ = 0;       // its '?' placeholders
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

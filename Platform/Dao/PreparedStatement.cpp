/*
 * Compiles one statement, binds its values and steps it, raising SQLite's failures in the name of
 * `source_`. The constructor either leaves a compiled statement or raises with nothing left to
 * finalize, so the other methods use `stmt_` unchecked. The placeholder count taken there is what
 * Bind holds its values against, while the column list is made on demand and renewed after a
 * recompilation.
 */
#include "PreparedStatement.h"

#include <sqlite3.h>

#include <limits>
#include <string>

#include "EngineError.h"
#include "SqlLexer.h"
#include "SqliteError.h"

namespace dao {
namespace {

// SQLite's tail starts after the first ';', so "SELECT 1; ;" leaves " ;" and passes, while "SELECT
// 1; DELETE FROM t" fails at DELETE.
bool OnlySeparators(std::string_view tail) {
  for (const SqlToken& token : SqlLexer::Tokens(tail)) {
    if (token.IsSignificant() && !token.IsSymbol(';')) return false;
  }
  return true;
}

}  // namespace

PreparedStatement::PreparedStatement(sqlite3* db, std::string_view sql, std::string_view source)
    : db_(db), source_(source) {
  // SQLite takes the length as an int. A larger size could turn negative in the cast, which tells
  // SQLite to read up to a NUL that a string_view need not have.
  if (sql.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    ole::Raise(err::kSyntaxError, source_, "The statement is too long.");
  }
  const char* tail = nullptr;
  const int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt_, &tail);
  if (rc != SQLITE_OK) RaiseSqlite(db_, rc, source_);
  // Blank or comment-only text compiles without error but yields no statement.
  if (stmt_ == nullptr) ole::Raise(err::kSyntaxError, source_, "The statement is empty.");
  const std::string_view rest = sql.substr(static_cast<std::size_t>(tail - sql.data()));
  if (!OnlySeparators(rest)) {
    // A constructor that raises runs no destructor, so the statement is finalized by hand.
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    ole::Raise(err::kTextAfterStatement, source_, "Characters found after end of SQL statement.");
  }
  columns_ = sqlite3_column_count(stmt_);
  parameters_ = sqlite3_bind_parameter_count(stmt_);
}

PreparedStatement::~PreparedStatement() { sqlite3_finalize(stmt_); }

const ColumnList& PreparedStatement::Columns() {
  // The last argument, 0, reads the counter without clearing it, so a changed number means a
  // recompilation since the list was made.
  const int compiled = sqlite3_stmt_status(stmt_, SQLITE_STMTSTATUS_REPREPARE, 0);
  if (!columnList_ || compiled != compiled_) {
    columnList_ = RowSet::ColumnsOf(stmt_);
    columns_ = sqlite3_column_count(stmt_);
    compiled_ = compiled;
  }
  return columnList_;
}

void PreparedStatement::Bind(std::span<const SqlParameter> values) {
  const int expected = parameters_;
  if (expected != static_cast<int>(values.size())) {
    ole::Raise(err::kTooFewParameters, source_,
               "The statement has " + std::to_string(expected) + " values to bind; " +
                   std::to_string(values.size()) + " were given.");
  }
  for (int i = 0; i < expected; ++i) {
    const SqlParameter& parameter = values[static_cast<std::size_t>(i)];
    int rc = SQLITE_OK;
    if (parameter.borrows) {  // the caller's text, where it lies
      const std::string_view text = parameter.borrowed;
      // An empty view may hold a null pointer, which SQLite would bind as NULL instead of as empty
      // text.
      rc = sqlite3_bind_text64(stmt_, i + 1, text.empty() ? "" : text.data(), text.size(),
                               SQLITE_STATIC, SQLITE_UTF8);
      if (rc != SQLITE_OK) RaiseSqlite(db_, rc, source_);
      continue;
    }
    const ole::Variant& v = parameter.held;
    if (const std::string* text = v.StringIf()) {  // the common case first
      rc =
          sqlite3_bind_text64(stmt_, i + 1, text->data(), text->size(), SQLITE_STATIC, SQLITE_UTF8);
      if (rc != SQLITE_OK) RaiseSqlite(db_, rc, source_);
      continue;
    }
    switch (v.Type()) {
      case ole::vtEmpty:
      case ole::vtNull:
        rc = sqlite3_bind_null(stmt_, i + 1);
        break;
      case ole::vtBoolean:
        rc = sqlite3_bind_int(stmt_, i + 1, v.ToBool16());  // the engine's True is -1
        break;
      case ole::vtInteger:
      case ole::vtLong:
        rc = sqlite3_bind_int(stmt_, i + 1, v.ToInt32());
        break;
      case ole::vtSingle:
      case ole::vtDouble:
      case ole::vtCurrency:
      case ole::vtDate:
        rc = sqlite3_bind_double(stmt_, i + 1, v.ToDouble());
        break;
      default:
        ole::Raise(
            err::kConversionError, source_,
            "Value " + std::to_string(i + 1) + " of the statement is no value a column holds.");
    }
    if (rc != SQLITE_OK) RaiseSqlite(db_, rc, source_);
  }
}

bool PreparedStatement::Step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // A failed statement is reset before raising, so it keeps no lock even if the caller has no
  // StatementUse.
  sqlite3_reset(stmt_);
  RaiseSqlite(db_, rc, source_);
}

// The result is ignored: it only repeats the failure of the last step, which Step has raised
// already.
void PreparedStatement::Reset() { sqlite3_reset(stmt_); }

}  // namespace dao

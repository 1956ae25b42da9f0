// The raw sqlite3 C API as the benchmarks' baselines use it: opened with the
// data layer's own settings (one thread, no SQLite locking, WAL,
// synchronous=NORMAL), so that a ratio measures the layer, not the settings.
#pragma once

#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

inline void Check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
}

inline sqlite3* OpenRaw(const std::string& path) {
  sqlite3* db = nullptr;
  Check(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr),
        db);
  Check(sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr), db);
  return db;
}

// A prepared statement, finalized with its scope.
class Statement {
 public:
  Statement(sqlite3* db, const std::string& text) : db_(db) {
    Check(sqlite3_prepare_v2(db, text.c_str(), -1, &statement_, nullptr), db);
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement& Text(int at, const std::string& text) {
    sqlite3_bind_text(statement_, at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Int(int at, int value) {
    sqlite3_bind_int(statement_, at, value);
    return *this;
  }
  // A value read back as text, bound as the storage class it was read with.
  Statement& Typed(int at, int storageClass, const std::string& text) {
    switch (storageClass) {
      case SQLITE_INTEGER:
        sqlite3_bind_int64(statement_, at, std::stoll(text));
        break;
      case SQLITE_FLOAT:
        sqlite3_bind_double(statement_, at, std::stod(text));
        break;
      case SQLITE_NULL:
        sqlite3_bind_null(statement_, at);
        break;
      default:
        Text(at, text);
    }
    return *this;
  }
  // Runs it; true when it gave a row (the rows after the first are not read).
  bool Run() {
    const int rc = sqlite3_step(statement_);
    Check(rc, db_);
    sqlite3_reset(statement_);
    return rc == SQLITE_ROW;
  }
  // For a read: the first row's columns as text.
  std::vector<std::string> Row() {
    std::vector<std::string> row;
    if (sqlite3_step(statement_) == SQLITE_ROW)
      for (int c = 0; c < sqlite3_column_count(statement_); ++c) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, c));
        row.emplace_back(text == nullptr ? "" : text);
      }
    sqlite3_reset(statement_);
    return row;
  }
  int Changes() const { return sqlite3_changes(db_); }

 private:
  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
};

}  // namespace bench

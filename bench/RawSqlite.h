// The raw sqlite3 C API as the benchmarks' baselines use it: opened with the
// data layer's own settings (one thread, no SQLite locking, WAL,
// synchronous=NORMAL), so that a ratio measures the layer, not the settings.
#pragma once

#include <sqlite3.h>

#include <stdexcept>
#include <string>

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

}  // namespace bench

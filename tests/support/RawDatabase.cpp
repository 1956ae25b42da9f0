/*
 * Runs SQL straight through the SQLite C API on one connection held for the object's life. Scalar
 * and Columns are built on Rows, and HasTable on Scalar. A failed open, prepare or Exec is
 * recorded as a test failure rather than thrown, so the test goes on.
 */
#include "TestSupport/RawDatabase.h"

#include <gtest/gtest.h>

#include "Dao/Sql.h"

namespace testsupport {

namespace fs = std::filesystem;

RawDatabase::RawDatabase(const fs::path& path) {
  // Without SQLITE_OPEN_CREATE a missing file is a failure, not a new empty database.
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
    ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(db_);
  // Waits up to two seconds for a lock another connection holds before giving up as busy.
  sqlite3_busy_timeout(db_, 2000);
}

RawDatabase::~RawDatabase() { sqlite3_close(db_); }

void RawDatabase::Exec(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << (error ? error : "?");
    sqlite3_free(error);
  }
}

std::vector<std::vector<std::string>> RawDatabase::Rows(const std::string& sql) {
  std::vector<std::vector<std::string>> rows;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
    return rows;
  }
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    std::vector<std::string> row;
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
      // SQLite gives a null pointer for NULL, which std::string must not be built from.
      const unsigned char* text = sqlite3_column_text(stmt, i);
      row.push_back(text ? reinterpret_cast<const char*>(text) : "<null>");
    }
    rows.push_back(std::move(row));
  }
  sqlite3_finalize(stmt);
  return rows;
}

std::string RawDatabase::Scalar(const std::string& sql) {
  const auto rows = Rows(sql);
  return rows.empty() || rows.front().empty() ? "<none>" : rows.front().front();
}

std::vector<std::string> RawDatabase::Columns(const std::string& table) {
  std::vector<std::string> names;
  // An unknown table yields no rows, hence an empty list.
  for (const auto& row : Rows("SELECT name FROM pragma_table_info(" + dao::Sql::QuoteText(table) + ")"))
    names.push_back(row[0]);
  return names;
}

bool RawDatabase::HasTable(const std::string& table) {
  return Scalar("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = " +
                dao::Sql::QuoteText(table)) == "1";
}

}  // namespace testsupport

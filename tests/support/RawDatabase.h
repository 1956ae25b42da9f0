// A connection of its own to a database file, outside the libraries, to look
// at what they wrote (and to write what a test needs) with plain SQLite.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

class RawDatabase {
 public:
  explicit RawDatabase(const std::filesystem::path& path);
  ~RawDatabase();
  RawDatabase(const RawDatabase&) = delete;
  RawDatabase& operator=(const RawDatabase&) = delete;

  void Exec(const std::string& sql);
  // Every row of a query, each value as text ("<null>" for Null).
  std::vector<std::vector<std::string>> Rows(const std::string& sql);
  // The first value of the first row ("<none>" without a row).
  std::string Scalar(const std::string& sql);
  std::vector<std::string> Columns(const std::string& table);
  bool HasTable(const std::string& table);

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace testsupport

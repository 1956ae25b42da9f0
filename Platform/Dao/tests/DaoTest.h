// Shared ground for the data access object tests: a scratch folder per test,
// real database files in it, and a plain SQLite connection for looking at
// those files from outside the layer.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Automation/AutomationError.h"
#include "Dao/DBEngine.h"

namespace daotest {

namespace fs = std::filesystem;

// The error an action raises; a failed expectation when it raises none.
inline ole::AutomationError ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const ole::AutomationError& e) {
    return e;
  }
  ADD_FAILURE() << "the action raised no error";
  return ole::AutomationError(0, "", "");
}

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A connection of its own to a file, outside the layer.
class RawDatabase {
 public:
  explicit RawDatabase(const fs::path& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(db_);
    }
  }
  ~RawDatabase() { sqlite3_close(db_); }
  RawDatabase(const RawDatabase&) = delete;
  RawDatabase& operator=(const RawDatabase&) = delete;

  // Every value of the first column of the statement's rows, as text ("NULL" for null).
  std::vector<std::string> Column(const std::string& sql) {
    std::vector<std::string> values;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
      return values;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      const auto* text = sqlite3_column_text(stmt, 0);
      values.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "NULL");
    }
    sqlite3_finalize(stmt);
    return values;
  }
  std::string Value(const std::string& sql) {
    const auto values = Column(sql);
    return values.empty() ? std::string("<no row>") : values.front();
  }
  int Exec(const std::string& sql) {
    return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
  }

 private:
  sqlite3* db_ = nullptr;
};

class DaoTest : public ::testing::Test {
 protected:
  DaoTest() {
    std::string pattern = (fs::path(::testing::TempDir()) / "dao-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
  }
  ~DaoTest() override {
    engine_.reset();
    std::error_code ec;
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(folder_, ec);
  }

  fs::path File(const std::string& name) const { return folder_ / name; }

  // A new, empty database file (an empty file is an empty SQLite database).
  std::string NewFile(const std::string& name = "Project.mdb") const {
    WriteFile(File(name), "");
    return File(name).string();
  }

  dao::WorkspacePtr Workspace() { return engine_->Workspaces(0); }
  dao::DatabasePtr Open(const std::string& path) { return Workspace()->OpenDatabase(path); }
  dao::DatabasePtr NewDatabase(const std::string& name = "Project.mdb") {
    return Open(NewFile(name));
  }

  // Ends the engine, as the library's unload does, closing every file.
  void EndEngine() { engine_ = std::make_unique<dao::DBEngine>(); }

  // Every value of the first column of a query through the layer, as text.
  static std::vector<std::string> Column(dao::Database& db, const dao::Sql& query) {
    std::vector<std::string> values;
    auto rs = db.OpenRecordset(query);
    for (; !rs->Eof(); rs->MoveNext()) {
      const ole::Variant v = rs->Fields(0).Value();
      values.push_back(v.IsNull() ? "NULL" : v.ToText());
    }
    return values;
  }

 private:
  fs::path folder_;
  std::unique_ptr<dao::DBEngine> engine_ = std::make_unique<dao::DBEngine>();
};

}  // namespace daotest

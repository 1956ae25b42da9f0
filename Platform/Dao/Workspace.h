// Workspace: opens databases and carries their transactions.
//
// OpenDatabase(path) opens an existing file for reading and writing, in this
// process alone (3024 when missing, 3051 when read-only or open in another
// process, 3343 when the file is no database, 3044 when its path is longer
// than MaxPathLength). Opening a file the workspace already has open gives a
// second Database object on the same SQLite connection. OpenDatabase(path,
// true) opens it read-only, on a connection of its own that takes no part in
// transactions and changes nothing in the file.
//
// BeginTrans .. CommitTrans or Rollback: every statement of every Database
// object of the workspace in between, DDL included, succeeds or vanishes
// together. Closing a Database object inside the transaction leaves its
// statements in it. Transactions do not nest (3003); CommitTrans or Rollback
// without one raises 3034. A CommitTrans that fails leaves the transaction
// pending for the caller's Rollback. Close rolls back a pending transaction
// and closes every Database object; the workspace can open databases again.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Database.h"

namespace dao {

class Connection;

class Workspace {
 public:
  Workspace() = default;
  ~Workspace();
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  DatabasePtr OpenDatabase(std::string_view path, bool readOnly = false);

  void BeginTrans();
  // Whether BeginTrans has run and no CommitTrans or Rollback since.
  bool InTransaction() const { return inTransaction_; }
  void CommitTrans();
  void Rollback();
  void Close();

 private:
  std::shared_ptr<Connection> ConnectionFor(const std::string& path);

  std::map<std::string, std::weak_ptr<Connection>> connections_;  // by the file's canonical path
  std::vector<std::weak_ptr<Database>> databases_;                // every Database opened here
  std::vector<std::shared_ptr<Connection>> transaction_;  // connections in the pending transaction
  bool inTransaction_ = false;                            // BeginTrans has run
};

using WorkspacePtr = std::shared_ptr<Workspace>;

// The longest path of a database file OpenDatabase takes, in bytes.
std::size_t MaxPathLength();

}  // namespace dao

/*
 * Shares one connection per file among the writable Database objects and runs one transaction over
 * those connections. connections_ and databases_ hold weak references and keep nothing open, while
 * transaction_ owns its connections until commit, rollback or Close. BeginTrans fills that list,
 * ConnectionFor adds files opened later, and CommitTrans or Rollback empties it.
 */
#include "Workspace.h"

#include <algorithm>
#include <filesystem>

#include "Connection.h"
#include "EngineError.h"

namespace dao {
namespace {

constexpr std::string_view kSource = "Dao.Workspace";

[[noreturn]] void NoTransaction() {
  ole::Raise(err::kNoTransaction, kSource,
             "You tried to commit or roll back a transaction without first beginning one.");
}

}  // namespace

std::size_t MaxPathLength() { return Connection::MaxPathLength(); }

Workspace::~Workspace() { Close(); }

std::shared_ptr<Connection> Workspace::ConnectionFor(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path canonical = std::filesystem::canonical(path, ec);
  // canonical() gives different spellings of a path the same key; when it fails, as for a missing
  // file, the path as given is the key.
  const std::string key = ec ? path : canonical.string();
  if (auto found = connections_.find(key); found != connections_.end()) {
    if (auto connection = found->second.lock()) return connection;
  }
  std::shared_ptr<Connection> connection = Connection::Open(path);
  // A file opened during a transaction joins it. The connection is listed only once Begin() has
  // returned, so a failed Begin() leaves no entry in the workspace.
  if (inTransaction_) {
    connection->Begin();
    transaction_.push_back(connection);
  }
  connections_[key] = connection;
  return connection;
}

DatabasePtr Workspace::OpenDatabase(std::string_view path, bool readOnly) {
  std::erase_if(databases_, [](const std::weak_ptr<Database>& d) { return d.expired(); });
  std::erase_if(connections_, [](const auto& entry) { return entry.second.expired(); });
  const std::string name(path);
  // A read-only connection is not entered in connections_, which is why BeginTrans does not reach
  // it.
  auto database = std::make_shared<Database>(
      name, readOnly ? Connection::Open(name, true) : ConnectionFor(name));
  databases_.push_back(database);
  return database;
}

void Workspace::BeginTrans() {
  if (inTransaction_) {
    ole::Raise(err::kTooManyTransactions, kSource, "A transaction is already pending.");
  }
  std::vector<std::shared_ptr<Connection>> begun;
  try {
    for (const auto& entry : connections_) {
      if (auto connection = entry.second.lock()) {
        connection->Begin();
        begun.push_back(std::move(connection));
      }
    }
  } catch (...) {
    for (const auto& connection : begun) connection->Rollback();
    throw;
  }
  transaction_ = std::move(begun);
  inTransaction_ = true;
}

void Workspace::CommitTrans() {
  if (!inTransaction_) NoTransaction();
  while (!transaction_.empty()) {
    Connection& connection = *transaction_.front();
    if (!connection.InTransaction()) {
      // SQLite ended it after a failure (a full disk, an I/O error): nothing
      // of it survives, and saying so beats reporting a commit.
      ole::Raise(
          err::kReservedError, kSource,
          "The transaction was rolled back after an earlier failure; nothing was committed.");
    }
    connection.Commit();
    // Committed connections leave the list one at a time: if the second of three throws, it and
    // the third stay listed for Rollback, and inTransaction_ stays true.
    transaction_.erase(transaction_.begin());
  }
  inTransaction_ = false;
}

void Workspace::Rollback() {
  if (!inTransaction_) NoTransaction();
  // The state is cleared before the connections roll back, so an exception from one of them leaves
  // no transaction pending here.
  std::vector<std::shared_ptr<Connection>> connections = std::move(transaction_);
  transaction_.clear();
  inTransaction_ = false;
  for (const auto& connection : connections) connection->Rollback();
}

void Workspace::Close() {
  for (const auto& connection : transaction_) connection->Close();
  transaction_.clear();
  inTransaction_ = false;
  for (const auto& weak : databases_) {
    if (auto database = weak.lock()) database->Close();
  }
  databases_.clear();
  connections_.clear();
}

}  // namespace dao

#include "Connection.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "Cursor.h"
#include "EngineError.h"
#include "PreparedStatement.h"
#include "Sql.h"
#include "SqliteError.h"

namespace dao {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSource = "Dao.Workspace";
// Statements kept compiled per connection; past this the cache starts again.
constexpr std::size_t kCacheLimit = 256;

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// The first bytes of every SQLite database file.
constexpr std::array<char, 16> kHeader{'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                       'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};

bool LooksLikeDatabase(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::array<char, kHeader.size()> head{};
  in.read(head.data(), head.size());
  const std::streamsize got = in.gcount();
  if (got == 0) return true;  // an empty file is an empty database
  return got == static_cast<std::streamsize>(head.size()) &&
         std::memcmp(head.data(), kHeader.data(), head.size()) == 0;
}

bool IsReadOnly(const std::string& path, const fs::file_status& status) {
  constexpr fs::perms kWrite =
      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  return (status.permissions() & kWrite) == fs::perms::none || ::access(path.c_str(), W_OK) != 0;
}

// The URI that opens the file as one nobody changes while it is open.
std::string ImmutableUri(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      uri += c;
    } else {
      uri += '%';
      uri += kHex[byte >> 4];
      uri += kHex[byte & 0xF];
    }
  }
  return uri + "?immutable=1";
}

}  // namespace

std::shared_ptr<Connection> Connection::Open(const std::string& path, bool readOnly) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (path.empty() || !fs::exists(status)) {
    ole::Raise(err::kFileNotFound, kSource, "Could not find file " + Quoted(path) + ".");
  }
  if (!fs::is_regular_file(status) || !LooksLikeDatabase(path)) {
    ole::Raise(err::kNotADatabase, kSource,
               "The file " + Quoted(path) + " is not a database; it was left as it is.");
  }
  if (const fs::path full = fs::canonical(path, ec);
      !ec && full.string().size() > MaxPathLength()) {
    ole::Raise(err::kInvalidPath, kSource,
               "The path " + Quoted(path) + " is longer than the " +
                   std::to_string(MaxPathLength()) + " bytes a database path may have.");
  }
  if (!readOnly && IsReadOnly(path, status)) {
    ole::Raise(err::kLockedOrReadOnly, kSource,
               "The file " + Quoted(path) + " is read-only; it opens only with write access.");
  }
  // One session at a time: a second process is refused before SQLite reads
  // anything (a reader changes nothing and needs no lock).
  std::unique_ptr<LockFile> lock = readOnly ? nullptr : std::make_unique<LockFile>(path);
  sqlite3* db = nullptr;
  // One thread uses the connection, so it needs none of SQLite's own locking.
  int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
  std::string name = path;
  // A reader of a file in WAL mode would leave -wal and -shm files beside it
  // (a reader cannot remove them). With no journal there, nobody writes the
  // file, and it is read as it stands, making nothing beside it.
  if (readOnly && !fs::exists(path + "-wal", ec) && !fs::exists(path + "-shm", ec)) {
    name = ImmutableUri(path);
    flags |= SQLITE_OPEN_URI;
  }
  const int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
  // The connection owns the handle from here on, so every failure below closes it.
  std::shared_ptr<Connection> connection(new Connection(path, db, std::move(lock)));
  if (rc != SQLITE_OK) RaiseSqlite(db, rc, kSource);
  connection->Configure(readOnly);
  return connection;
}

std::int32_t Connection::Changes() const { return db_ == nullptr ? 0 : sqlite3_changes(db_); }

std::size_t Connection::MaxPathLength() {
  constexpr int kLongestSuffix = 8;  // "-journal"
  const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
  return static_cast<std::size_t>(vfs->mxPathname - kLongestSuffix);
}

void Connection::Configure(bool readOnly) {
  sqlite3_extended_result_codes(db_, 1);
  // A double-quoted name is always a name: SQLite would otherwise read an
  // unknown column "X" as the text 'X' and write it into every row.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  if (readOnly) return;
  if (sqlite3_db_readonly(db_, "main") == 1) {
    ole::Raise(err::kLockedOrReadOnly, kSource,
               "The file " + Quoted(path_) + " opens only for reading.");
  }
  // Nothing is written into a damaged file: the engine's quick check reads
  // every page before the journal is set up.
  CheckWhole();
  // The first statements read the file: a damaged or locked one fails here.
  RunFixed("PRAGMA journal_mode=WAL", kSource);
  RunFixed("PRAGMA synchronous=NORMAL", kSource);
  configured_ = true;
}

void Connection::CheckWhole() {
  sqlite3_stmt* check = nullptr;
  int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check(1)", -1, &check, nullptr);
  if (rc != SQLITE_OK) RaiseSqlite(db_, rc, kSource);
  std::string verdict;
  rc = sqlite3_step(check);
  if (rc == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    verdict = text != nullptr ? text : "";
  }
  sqlite3_finalize(check);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) RaiseSqlite(db_, rc, kSource);
  if (verdict == "ok") return;
  // The engine's finding on one line, without its closing full stop.
  std::replace(verdict.begin(), verdict.end(), '\n', ' ');
  while (!verdict.empty() && (verdict.back() == '.' || verdict.back() == ' ')) verdict.pop_back();
  NoteDamage(db_);
  ole::Raise(err::kCorruptDatabase, kSource,
             "The database " + Quoted(path_) + " is damaged: " + verdict + ".");
}

void Connection::RefuseIfDamaged(std::string_view source) const {
  if (MetDamage(db_))
    ole::Raise(err::kCorruptDatabase, source,
               "The database " + Quoted(path_) + " is damaged: nothing more is written into it.");
}

Connection::~Connection() { Close(); }

void Connection::Close() noexcept {
  if (db_ == nullptr) return;
  try {
    HoldCursors();
  } catch (...) {
    // A cursor that cannot read on ends where it stands; the file still closes.
  }
  while (!cursors_.empty()) TakeCursor()->Release();
  cache_.clear();
  cacheMark_ = std::make_shared<const int>(0);
  begin_.reset();
  commit_.reset();
  rollback_.reset();
  if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  // Fold the journal into the file and leave WAL mode, which removes the -wal
  // and -shm files; another process still holding the file keeps them alive,
  // and the last one out removes them.
  // A damaged file is not written into: what the journal holds stays there,
  // also past the close, which would fold it in.
  if (MetDamage(db_)) {
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  } else if (configured_) {
    sqlite3_exec(db_, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
  }
  ForgetDamage(db_);
  if (sqlite3_close(db_) != SQLITE_OK) sqlite3_close_v2(db_);
  db_ = nullptr;
  lock_.reset();  // the file is whole again: another session may open it
}

void Connection::RunFixed(const char* sql, std::string_view source) {
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) RaiseSqlite(db_, rc, source);
}

void Connection::RunKept(std::unique_ptr<PreparedStatement>& kept, const char* sql,
                         std::string_view source) {
  if (!kept) kept = std::make_unique<PreparedStatement>(db_, sql, source);
  StatementUse use(*kept);
  while (kept->Step()) {
  }
}

Connection::Kept* Connection::FindKept(const Sql& statement) {
  const Sql::CompiledAt& noted = statement.compiledAt_;
  if (noted.entry != nullptr && !noted.cache.owner_before(cacheMark_) &&
      !cacheMark_.owner_before(noted.cache))
    return static_cast<Kept*>(noted.entry);
  const auto found = cache_.find(statement.Text());
  if (found == cache_.end()) return nullptr;
  statement.compiledAt_ = {cacheMark_, &found->second};
  return &found->second;
}

Connection::Kept& Connection::Keep(const Sql& statement,
                                   std::unique_ptr<PreparedStatement> compiled) {
  MakeRoom();
  Kept& kept = cache_.emplace(statement.Text(), Kept{std::move(compiled)}).first->second;
  statement.compiledAt_ = {cacheMark_, &kept};
  return kept;
}

void Connection::MakeRoom() {
  if (cache_.size() < kCacheLimit) return;
  std::erase_if(cache_, [](const auto& entry) { return !entry.second.lent; });
  cacheMark_ = std::make_shared<const int>(0);
}

PreparedStatement* Connection::Compiled(const Sql& statement, std::string_view source,
                                        RewrittenStatement& makeTable,
                                        std::unique_ptr<PreparedStatement>& alone) {
  if (Kept* kept = FindKept(statement)) {
    if (!kept->lent) return kept->statement.get();
    alone =
        std::make_unique<PreparedStatement>(db_, Dialect::Rewrite(statement.Text()).sql, source);
    return alone.get();
  }
  RewrittenStatement rewrite = Dialect::Rewrite(statement.Text());
  if (rewrite.IsMakeTable()) {
    makeTable = std::move(rewrite);
    return nullptr;
  }
  return Keep(statement, std::make_unique<PreparedStatement>(db_, rewrite.sql, source))
      .statement.get();
}

Cursor* Connection::TakeCursor() {
  Cursor* cursor = cursors_.back();
  cursors_.pop_back();
  return cursor;
}

void Connection::HoldCursors() {
  while (!cursors_.empty()) TakeCursor()->Hold();
}

void Connection::DoneReading(Cursor* cursor) { std::erase(cursors_, cursor); }

StatementLease Connection::TakeQuery(const Sql& query, std::string_view source) {
  StatementLease lease;
  if (Kept* kept = FindKept(query); kept != nullptr && !kept->lent) {
    kept->lent = true;
    lease.statement_ = kept->statement.get();
    lease.lent_ = &kept->lent;
  } else {
    RewrittenStatement rewrite = Dialect::Rewrite(query.Text());
    if (!rewrite.IsMakeTable()) {
      lease.own_ = std::make_unique<PreparedStatement>(db_, rewrite.sql, source);
      lease.statement_ = lease.own_.get();
    }
  }
  if (!lease || lease->ColumnCount() == 0) {
    GiveBack(query, std::move(lease));
    ole::Raise(err::kInvalidOperation, source,
               "A recordset opens on a table or a statement that returns rows.");
  }
  return lease;
}

void Connection::GiveBack(const Sql& query, StatementLease lease) {
  if (lease.lent_ != nullptr) {
    *lease.lent_ = false;
    return;
  }
  if (!lease.own_ || db_ == nullptr || cache_.contains(query.Text())) return;
  Keep(query, std::move(lease.own_));
}

void Connection::Execute(const Sql& statement, std::string_view source) {
  RefuseIfDamaged(source);
  HoldCursors();
  RewrittenStatement makeTable;
  std::unique_ptr<PreparedStatement> alone;
  PreparedStatement* prepared = Compiled(statement, source, makeTable, alone);
  if (prepared == nullptr) {
    MakeTable(makeTable, statement, source);
    return;
  }
  if (prepared->ColumnCount() > 0) {
    ole::Raise(err::kCannotExecuteSelect, source,
               "Cannot execute a select query; open it as a recordset.");
  }
  StatementUse use(*prepared);
  prepared->Bind(statement.Bound());
  while (prepared->Step()) {
  }
}

RowSet Connection::Query(const Sql& statement, std::string_view source) {
  RewrittenStatement makeTable;
  std::unique_ptr<PreparedStatement> alone;
  PreparedStatement* prepared = Compiled(statement, source, makeTable, alone);
  if (prepared == nullptr || prepared->ColumnCount() == 0) {
    ole::Raise(err::kInvalidOperation, source,
               "A recordset opens on a table or a statement that returns rows.");
  }
  StatementUse use(*prepared);
  prepared->Bind(statement.Bound());
  // The columns are taken after the first step, which compiles a kept
  // statement again when the schema changed since.
  bool row = prepared->Step();
  RowSet rows(prepared->Columns());
  for (; row; row = prepared->Step()) rows.AppendRow(prepared->Handle());
  return rows;
}

// A make-table copy: the new table takes the stored definition of the source,
// renamed, and the chosen rows, inside a savepoint so that it happens whole.
void Connection::MakeTable(const RewrittenStatement& rewrite, const Sql& statement,
                           std::string_view source) {
  RunFixed("SAVEPOINT dao_make_table", source);
  try {
    const RowSet definition =
        Query(Sql("SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = ")
                  .Value(rewrite.sourceTable)
                  .Add(" COLLATE NOCASE"),
              source);
    if (definition.RowCount() == 0) {
      ole::Raise(err::kNoSuchTable, source, "no such table: " + rewrite.sourceTable);
    }
    const std::string create =
        Dialect::RenameDefinition(definition.Value(0, 0).ToText(), rewrite.newTable);
    PreparedStatement(db_, create, source).Step();
    PreparedStatement insert(db_, rewrite.sql, source);
    insert.Bind(statement.Bound());
    while (insert.Step()) {
    }
    insert.Reset();
    RunFixed("RELEASE dao_make_table", source);
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK TO dao_make_table; RELEASE dao_make_table", nullptr, nullptr,
                 nullptr);
    throw;
  }
}

std::optional<std::string> Connection::TableName(std::string_view name) {
  const RowSet rows = Query(Sql("SELECT name FROM sqlite_schema WHERE type = 'table' AND name = ")
                                .Value(name)
                                .Add(" COLLATE NOCASE"),
                            kSource);
  if (rows.RowCount() == 0) return std::nullopt;
  return rows.Value(0, 0).ToText();
}

std::vector<ColumnInfo> Connection::Columns(std::string_view table) {
  const RowSet rows =
      Query(Sql("SELECT name, type FROM pragma_table_info(").Value(table).Add(")"), kSource);
  std::vector<ColumnInfo> columns;
  for (std::size_t i = 0; i < rows.RowCount(); ++i) {
    const std::string declared = rows.Value(i, 1).ToText();
    columns.push_back({rows.Value(i, 0).ToText(), KindOfDeclaredType(declared), KeepsText(declared)});
  }
  return columns;
}

bool Connection::InTransaction() const {
  return db_ != nullptr && sqlite3_get_autocommit(db_) == 0;
}

void Connection::Begin() {
  RefuseIfDamaged(kSource);
  HoldCursors();
  RunKept(begin_, "BEGIN IMMEDIATE", kSource);
}

void Connection::Commit() {
  RefuseIfDamaged(kSource);
  HoldCursors();
  RunKept(commit_, "COMMIT", kSource);
}

void Connection::Rollback() {
  HoldCursors();
  if (InTransaction()) RunKept(rollback_, "ROLLBACK", kSource);
}

void Connection::CopyTo(const std::string& path) {
  constexpr std::string_view source = "Dao.Database";
  HoldCursors();
  if (InTransaction()) {
    ole::Raise(err::kNotInTransaction, source,
               "A database is copied only when no transaction is pending.");
  }
  std::error_code ec;
  if (fs::exists(fs::symlink_status(path, ec))) {
    ole::Raise(err::kDatabaseExists, source, "The file " + Quoted(path) + " already exists.");
  }
  if (const fs::path folder = fs::absolute(path, ec).parent_path(); !fs::is_directory(folder, ec)) {
    ole::Raise(err::kInvalidPath, source, Quoted(folder.string()) + " is not a folder.");
  }
  sqlite3* copy = nullptr;
  int rc =
      sqlite3_open_v2(path.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  std::string message;
  if (rc == SQLITE_OK) {
    sqlite3_backup* backup = sqlite3_backup_init(copy, "main", db_, "main");
    if (backup == nullptr) {
      rc = sqlite3_errcode(copy);
    } else {
      rc = sqlite3_backup_step(backup, -1);
      const int finished = sqlite3_backup_finish(backup);
      rc = rc == SQLITE_DONE ? finished : rc;
    }
    // The copy stands alone: a rollback journal, no -wal or -shm beside it.
    if (rc == SQLITE_OK)
      rc = sqlite3_exec(copy, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
  }
  const int extended = copy != nullptr ? sqlite3_extended_errcode(copy) : rc;
  if (rc != SQLITE_OK) message = copy != nullptr ? sqlite3_errmsg(copy) : sqlite3_errstr(rc);
  sqlite3_close(copy);
  if (rc != SQLITE_OK) {
    fs::remove(path, ec);
    ole::Raise(EngineErrorNumber(extended, message), source, message);
  }
}

}  // namespace dao

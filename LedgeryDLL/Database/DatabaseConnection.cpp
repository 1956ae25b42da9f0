#include "LedgeryDLL/Database/DatabaseConnection.h"

#include <algorithm>

#include "Automation/Text.h"
#include "CorvaDLL/KSEnums.h"
#include "Dao/EngineError.h"
#include "LedgeryDLL/Common/IMessages.h"
#include "LedgeryDLL/Common/mGlobals.h"
#include "LedgeryDLL/LedgeryStrings.h"

namespace ledgery {
namespace {

[[noreturn]] void NotOpen() {
  ole::Raise(dao::err::kObjectClosed, "cLedgery", "The project database is not open.");
}

// Statements that may change the columns of a table or the definitions of
// fields, or take back a change that did.
bool ChangesDefinitions(std::string_view text) {
  const auto starts = [text](std::string_view word) {
    return text.size() >= word.size() && ole::EqualsNoCase(text.substr(0, word.size()), word);
  };
  return starts("ALTER") || starts("CREATE") || starts("DROP") || starts("ROLLBACK") ||
         text.find("DSFieldInfo") != std::string_view::npos;
}

}  // namespace

void DatabaseConnection::Attach(const dao::WorkspacePtr& workspace) {
  if (!workspace) ole::Raise(ole::rt::kObjectNotSet, "cLedgery");
  workspace_ = workspace;
}

void DatabaseConnection::OpenDatabase(const std::string& path) {
  ++definitionChanges_;
  toldDamage_ = false;
  database_ = Ws().OpenDatabase(path);
}

void DatabaseConnection::TellDamage(const ole::AutomationError& e) {
  if (e.Number() != dao::err::kCorruptDatabase || toldDamage_) return;
  toldDamage_ = true;
  const std::string text = LoadResString(str::kDamaged);
  messages_.Log(corva::KSLogTypeError, text, ole::CauseDetails("cLedgery", e));
  messages_.Warn(text + "\r\n\r\n" + (database_ ? database_->Name() : std::string()) + "\r\n" + e.Description());
}

void DatabaseConnection::Close() noexcept {
  ++definitionChanges_;
  try {
    if (database_) database_->Close();
  } catch (const ole::AutomationError&) {
    // Closing never fails: a database that cannot close is let go below.
  }
  try {
    if (workspace_) workspace_->Close();
  } catch (const ole::AutomationError&) {
    // Closing never fails: a workspace that cannot close is let go below.
  }
  database_.reset();
  workspace_.reset();
  waiting_.clear();
}

dao::Database& DatabaseConnection::Db() const {
  if (!database_) NotOpen();
  return *database_;
}

dao::Workspace& DatabaseConnection::Ws() const {
  if (!workspace_) NotOpen();
  return *workspace_;
}

// --- statements ----------------------------------------------------------------

void DatabaseConnection::Execute(const dao::Sql& statement) {
  if (savepointDeferred_) {
    savepointDeferred_ = false;
    Db().Execute(dao::Sql("SAVEPOINT ledgery_part"), dao::dbFailOnError);
    deferredSet_ = true;
  }
  ++writes_;  // a row read before may no longer be what is stored
  if (ChangesDefinitions(statement.Text())) ++definitionChanges_;
  TellingDamage([&] { Db().Execute(statement, dao::dbFailOnError); });
}

dao::RecordsetPtr DatabaseConnection::Query(const dao::Sql& statement) {
  return TellingDamage([&] { return Db().OpenRecordset(statement); });
}

bool DatabaseConnection::HasTable(std::string_view name) const {
  try {
    Db().TableDefs(name);
    return true;
  } catch (const ole::AutomationError& e) {
    if (e.Number() == dao::err::kItemNotFound) return false;
    throw;
  }
}

bool DatabaseConnection::HasColumn(std::string_view table, std::string_view column) const {
  dao::TableDefPtr definition = Db().TableDefs(table);
  for (std::int32_t i = 0; i < definition->Fields().Count(); ++i)
    if (ole::EqualsNoCase(definition->Fields().Item(i).Name(), column)) return true;
  return false;
}

std::vector<std::string> DatabaseConnection::SharedColumns(std::string_view table,
                                                           std::string_view other) const {
  dao::TableDefPtr first = Db().TableDefs(table);
  dao::TableDefPtr second = Db().TableDefs(other);
  std::vector<std::string> otherNames;
  for (std::int32_t i = 0; i < second->Fields().Count(); ++i)
    otherNames.push_back(second->Fields().Item(i).Name());
  std::vector<std::string> columns;
  for (std::int32_t i = 0; i < first->Fields().Count(); ++i) {
    const std::string& name = first->Fields().Item(i).Name();
    const auto same = [&name](const std::string& n) { return ole::EqualsNoCase(n, name); };
    if (std::any_of(otherNames.begin(), otherNames.end(), same)) columns.push_back(name);
  }
  return columns;
}

void DatabaseConnection::AddTextColumn(std::string_view table, std::string_view column) {
  Execute(dao::Sql("ALTER TABLE ").Name(table).Add(" ADD COLUMN ").Name(column).Add(" TEXT(255)"));
  Db().TableDefs(table)->Fields(column).SetAllowZeroLength(true);
}

void DatabaseConnection::RenameTable(std::string_view from, std::string_view to) {
  if (ole::EqualsNoCase(from, to) && from != to) {
    // The engine takes names that differ only in letter case for the same
    // name, so such a rename goes through a name of its own.
    const std::string between = "_Renaming" + std::string(to);
    RenameTable(from, between);
    RenameTable(between, to);
    return;
  }
  if (from == to) return;
  Execute(dao::Sql("ALTER TABLE ").Name(from).Add(" RENAME TO ").Name(to));
}

std::int16_t DatabaseConnection::RecordCount(dao::Recordset& rows) {
  if (rows.RecordCount() <= 0) return 0;
  rows.MoveLast();
  const std::int16_t count = rows.RecordCount16();
  rows.MoveFirst();
  return count;
}

// --- transactions --------------------------------------------------------------

void DatabaseConnection::BeginTrans() {
  TellingDamage([&] { Ws().BeginTrans(); });
}

void DatabaseConnection::CommitTrans() {
  TellingDamage([&] { Ws().CommitTrans(); });
  // The work runs from a list of its own: a step may open a transaction
  // that keeps work of its own waiting. The list's storage serves the next
  // transaction when none did.
  std::vector<std::function<void()>> work;
  work.swap(waiting_);
  for (const std::function<void()>& step : work) {
    try {
      step();
    } catch (const std::exception& e) {
      messages_.Log(corva::KSLogTypeError, "A notice of a stored change could not be posted.",
                    ole::CauseDetails("cLedgery::CommitTrans", e));
    }
  }
  work.clear();
  if (waiting_.empty()) waiting_.swap(work);
}

void DatabaseConnection::Rollback() noexcept {
  ++writes_;
  ++definitionChanges_;
  waiting_.clear();
  try {
    if (workspace_) workspace_->Rollback();
  } catch (const ole::AutomationError&) {  // nothing more to undo in the file
  }
}

void DatabaseConnection::AfterCommit(std::function<void()> work) {
  if (!InTransaction()) {
    work();
    return;
  }
  waiting_.push_back(std::move(work));
}

void DatabaseConnection::DeferSavepoint() {
  savepointDeferred_ = true;
  deferredSet_ = false;
}

bool DatabaseConnection::EndDeferredSavepoint() noexcept {
  savepointDeferred_ = false;
  const bool set = deferredSet_;
  deferredSet_ = false;
  return set;
}

void DatabaseConnection::DropWaitingWork(std::size_t from) noexcept {
  if (waiting_.size() > from)
    waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(from), waiting_.end());
}

}  // namespace ledgery

#include "Cursor.h"

#include <sqlite3.h>

#include "Connection.h"
#include "EngineError.h"

namespace dao {

Cursor::Cursor(std::shared_ptr<Connection> connection, Sql query, std::string_view source)
    : connection_(connection), query_(std::move(query)), source_(source) {
  Run();
}

Cursor::~Cursor() { Release(); }

void Cursor::Run() {
  const std::shared_ptr<Connection> connection = connection_.lock();
  if (!connection) ole::Raise(err::kObjectClosed, source_, "The recordset's database is closed.");
  Release();
  std::unique_ptr<PreparedStatement> statement = connection->TakeQuery(query_, source_);
  statement->Bind(query_.Parameters());
  heldFrom_ = 0;
  position_ = 0;
  statement_ = std::move(statement);
  connection->Reading(this);
  Step(true);
  empty_ = statement_ == nullptr;
}

void Cursor::Step(bool first) {
  bool row = false;
  try {
    row = statement_->Step();
    // A kept statement is compiled again at its first step when the schema
    // changed since (a column added or dropped): its columns are the ones
    // it has now.
    if (first) {
      if (!columns_) columns_ = statement_->Columns();
      held_ = RowSet(columns_);
    }
  } catch (...) {
    Release();
    throw;
  }
  if (!row) {
    heldFrom_ = position_;  // the end: nothing more to hold
    Release();
  }
}

void Cursor::Release() noexcept {
  if (!statement_) return;
  statement_->Reset();
  if (const auto connection = connection_.lock()) {
    connection->DoneReading(this);
    connection->GiveBack(query_.Text(), std::move(statement_));
  }
  statement_.reset();
}

bool Cursor::AtEnd() const { return !statement_ && position_ >= HeldEnd(); }

ole::Variant Cursor::Value(int column) const {
  if (statement_)
    return RowSet::ColumnValue(statement_->Handle(), column,
                               (*columns_)[static_cast<std::size_t>(column)].kind);
  return held_.Value(position_ - heldFrom_, static_cast<std::size_t>(column));
}

void Cursor::Next() {
  ++position_;
  if (statement_) Step();
}

void Cursor::First() {
  const bool readingFirst = statement_ && position_ == 0;
  const bool holdingFirst = !statement_ && heldFrom_ == 0;
  if (readingFirst || holdingFirst) {
    position_ = 0;
    return;
  }
  Run();
}

void Cursor::Last() {
  if (!statement_ && held_.RowCount() == 0) Run();  // walked past every row: read them again
  Hold();
  count_ = HeldEnd();
  if (count_ != 0) position_ = count_ - 1;
}

void Cursor::Hold() {
  if (!statement_) return;
  RowSet rest(columns_);
  sqlite3_stmt* stmt = statement_->Handle();
  try {
    rest.AppendRow(stmt);
    while (statement_->Step()) rest.AppendRow(stmt);
  } catch (...) {
    Release();
    throw;
  }
  held_ = std::move(rest);
  heldFrom_ = position_;
  Release();
}

}  // namespace dao

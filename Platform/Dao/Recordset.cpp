/*
 * Walks rows through a Cursor and collects one new row at a time for a table. A query has its
 * cursor from construction; a table gets one when Rows() first needs it, and again after Update
 * has dropped it. Between AddNew and Update, field reads and writes go to `newRow_` instead of the
 * cursor, and a successful move abandons that row. Close drops both, and what is asked afterwards
 * ends in CheckOpen.
 */
#include "Recordset.h"

#include "Connection.h"
#include "EngineError.h"
#include "Sql.h"

namespace dao {
namespace {

constexpr std::string_view kSource = "Dao.Recordset";

[[noreturn]] void NoCurrentRecord() {
  ole::Raise(err::kNoCurrentRecord, kSource, "No current record.");
}

}  // namespace

// `cursor_` is declared before `fields_`, so it is already built when its columns are asked for.
// `table_` stays empty, which is how AddNew knows a query.
Recordset::Recordset(std::shared_ptr<Connection> connection, const Sql& query,
                     std::string_view source)
    : cursor_(std::in_place, std::move(connection), query, source),
      fields_(cursor_->Columns(), this) {}

Recordset::Recordset(std::shared_ptr<Connection> connection, Sql&& query, std::string_view source)
    : cursor_(std::in_place, std::move(connection), std::move(query), source),
      fields_(cursor_->Columns(), this) {}

Recordset::Recordset(std::weak_ptr<Connection> connection, std::string table,
                     std::vector<ColumnInfo> columns)
    : connection_(std::move(connection)),
      table_(std::move(table)),
      fields_(std::make_shared<const std::vector<ColumnInfo>>(std::move(columns)), this) {}

void Recordset::RaiseClosed() {
  ole::Raise(err::kObjectClosed, kSource, "The recordset is closed.");
}

Cursor& Recordset::ReadTable() const {
  CheckOpen();
  Cursor& cursor =
      cursor_.emplace(connection_.lock(), std::move(Sql("SELECT * FROM ").Name(table_)), kSource);
  try {
    // With `resumeAt_` at 3 the cursor moves three times and stands on the fourth row; if the
    // table has become shorter, it stops at the end.
    for (; resumeAt_ > 0 && !cursor.AtEnd(); --resumeAt_) cursor.Next();
  } catch (...) {
    cursor_.reset();  // read again from the start of the table when next needed
    throw;
  }
  resumeAt_ = 0;
  return cursor;
}

bool Recordset::Eof() const { return Rows().AtEnd(); }

// Rows() comes first, so a closed recordset raises before anything changes; after that a row begun
// by AddNew is dropped without being inserted.
void Recordset::MoveFirst() {
  Cursor& rows = Rows();
  adding_ = false;
  rows.First();
  if (rows.AtEnd()) NoCurrentRecord();
}

void Recordset::MoveLast() {
  Cursor& rows = Rows();
  adding_ = false;
  rows.Last();
  if (rows.AtEnd()) NoCurrentRecord();
  countKnown_ = true;
}

void Recordset::MoveNext() {
  Cursor& rows = Rows();
  // Checked before `adding_` is cleared: a move that fails here keeps the row being added. Leaving
  // the last row succeeds and sets Eof(); the next call raises.
  if (rows.AtEnd()) NoCurrentRecord();
  adding_ = false;
  rows.Next();
}

std::int32_t Recordset::RecordCount() const {
  const Cursor& rows = Rows();
  if (rows.Empty()) return 0;
  if (!countKnown_) return 1;
  const std::size_t count = rows.Count();
  return count > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(count);
}

std::int16_t Recordset::RecordCount16() const {
  const std::int32_t count = RecordCount();
  if (count <= INT16_MAX) return static_cast<std::int16_t>(count);  // never negative
  return ole::Variant(count).ToInt16();  // raises overflow as every 16-bit conversion does
}

void Recordset::AddNew() {
  CheckOpen();
  if (table_.empty()) {
    ole::Raise(err::kNotSupported, kSource, "Rows are added only to a table's recordset.");
  }
  // Every column starts unset, so a second AddNew discards the values given since the first.
  newRow_.assign(static_cast<std::size_t>(fields_.Count()), std::nullopt);
  adding_ = true;
}

void Recordset::Update() {
  CheckOpen();
  if (!adding_) ole::Raise(err::kUpdateWithoutAddNew, kSource, "Update without AddNew.");
  const std::shared_ptr<Connection> connection = connection_.lock();
  if (!connection) ole::Raise(err::kObjectClosed, kSource, "The recordset's database is closed.");
  Sql columns;
  Sql values;
  bool first = true;
  for (std::size_t i = 0; i < newRow_.size(); ++i) {
    // Unset columns are left out of both lists: of a, b and c with only b unset, the insert names
    // a and c. A field set to Null counts as set and is written.
    if (!newRow_[i]) continue;
    if (!first) {
      columns.Add(", ");
      values.Add(", ");
    }
    first = false;
    columns.Name(fields_.Item(static_cast<int>(i)).Name());
    values.Value(*newRow_[i]);
  }
  Sql insert("INSERT INTO ");
  insert.Name(table_);
  if (first) {
    // No field was set, and SQLite accepts no empty column list.
    insert.Add(" DEFAULT VALUES");
  } else {
    insert.Add(" (").Append(columns).Add(") VALUES (").Append(values).Add(")");
  }
  // If this raises, `adding_` is still true and the values are kept, so Update can be called
  // again.
  connection->Execute(insert, kSource);
  adding_ = false;
  // Read again, with the new row, when next needed, standing where it stood.
  if (cursor_) resumeAt_ = cursor_->Position();
  // The position had to be saved first. A further Update before the rows are read again finds no
  // cursor and keeps the place saved earlier.
  cursor_.reset();
}

void Recordset::Close() {
  closed_ = true;
  // Without this, a field read would look into the emptied `newRow_` instead of raising that the
  // recordset is closed.
  adding_ = false;
  cursor_.reset();
  newRow_.clear();
}

const ole::Variant& Recordset::ReadValueAt(int column) const {
  if (adding_) {
    // Static because a reference is returned. An unset column reads as Null here, even if the
    // insert will give it a default.
    static const ole::Variant kNull = ole::Variant::Null();
    const auto& value = newRow_[static_cast<std::size_t>(column)];
    return value ? *value : kNull;
  }
  const Cursor& rows = Rows();
  if (rows.AtEnd()) NoCurrentRecord();
  return rows.Value(column);
}

std::optional<std::string_view> Recordset::TextAt(int column) const {
  if (adding_) {
    if (const std::string* text = ValueAt(column).StringIf()) return std::string_view(*text);
    return std::nullopt;
  }
  const Cursor& rows = Rows();
  if (rows.AtEnd()) NoCurrentRecord();
  return rows.TextIf(column);
}

void Recordset::SetValueAt(int column, ole::Variant value) {
  CheckOpen();
  if (!adding_) {
    ole::Raise(err::kUpdateWithoutAddNew, kSource,
               "A field is set only between AddNew and Update.");
  }
  newRow_[static_cast<std::size_t>(column)] = std::move(value);
}

}  // namespace dao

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

Recordset::Recordset(RowSet rows) : rows_(std::move(rows)), fields_(rows_->Columns(), this) {}

Recordset::Recordset(std::weak_ptr<Connection> connection, std::string table,
                     std::vector<ColumnInfo> columns)
    : connection_(std::move(connection)), table_(std::move(table)), fields_(columns, this) {}

void Recordset::CheckOpen() const {
  if (closed_) ole::Raise(err::kObjectClosed, kSource, "The recordset is closed.");
}

const RowSet& Recordset::Rows() const {
  CheckOpen();
  if (!rows_) {
    const std::shared_ptr<Connection> connection = connection_.lock();
    if (!connection) ole::Raise(err::kObjectClosed, kSource, "The recordset's database is closed.");
    rows_ = connection->Query(Sql("SELECT * FROM ").Name(table_), kSource);
  }
  return *rows_;
}

dao::Fields& Recordset::Fields() {
  CheckOpen();
  return fields_;
}

bool Recordset::Eof() const { return position_ >= Rows().RowCount(); }

void Recordset::MoveFirst() {
  if (Rows().RowCount() == 0) NoCurrentRecord();
  adding_ = false;
  position_ = 0;
}

void Recordset::MoveLast() {
  const std::size_t count = Rows().RowCount();
  if (count == 0) NoCurrentRecord();
  adding_ = false;
  position_ = count - 1;
  countKnown_ = true;
}

void Recordset::MoveNext() {
  if (Eof()) NoCurrentRecord();
  adding_ = false;
  ++position_;
}

std::int32_t Recordset::RecordCount() const {
  const std::size_t count = Rows().RowCount();
  if (count == 0) return 0;
  if (!countKnown_) return 1;
  return count > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(count);
}

std::int16_t Recordset::RecordCount16() const { return ole::Variant(RecordCount()).ToInt16(); }

void Recordset::AddNew() {
  CheckOpen();
  if (table_.empty()) {
    ole::Raise(err::kNotSupported, kSource, "Rows are added only to a table's recordset.");
  }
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
    insert.Add(" DEFAULT VALUES");
  } else {
    insert.Add(" (").Append(columns).Add(") VALUES (").Append(values).Add(")");
  }
  connection->Execute(insert, kSource);
  adding_ = false;
  rows_.reset();  // read again, with the new row, when next needed
}

void Recordset::Close() {
  closed_ = true;
  adding_ = false;
  rows_.reset();
  newRow_.clear();
}

ole::Variant Recordset::ValueAt(int column) const {
  if (adding_) {
    const auto& value = newRow_[static_cast<std::size_t>(column)];
    return value ? *value : ole::Variant::Null();
  }
  if (Eof()) NoCurrentRecord();
  return rows_->Value(position_, static_cast<std::size_t>(column));
}

void Recordset::SetValueAt(int column, ole::Variant value) {
  CheckOpen();
  if (!adding_) {
    ole::Raise(err::kUpdateWithoutAddNew, kSource, "A field is set only between AddNew and Update.");
  }
  newRow_[static_cast<std::size_t>(column)] = std::move(value);
}

}  // namespace dao

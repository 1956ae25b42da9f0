/*
 * Turns SQLite's values into Variants, either straight from the row a statement stands on or from
 * rows kept in memory. AppendRow stores each value raw, as a storage class with its bits or the
 * place of its bytes, and the column's kind is applied only on reading. Both ways share
 * IntegerValue and RealValue, so a number reads the same before and after it is kept. Cells lie in
 * one flat vector, so each row must add exactly one cell per column, and row and column numbers
 * are not checked.
 */
#include "RowSet.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <limits>

#include "EngineError.h"

namespace dao {
namespace {

template <class T>
bool Fits(std::int64_t v) {
  return v >= std::numeric_limits<T>::min() && v <= std::numeric_limits<T>::max();
}

// Whole numbers as the engine types them; those past 32 bits read as double,
// the engine having no wider integer.
ole::Variant IntegerValue(std::int64_t v, ColumnKind kind) {
  // The kind picks the type, but a value too wide for it is widened, not cut: in an Integer column
  // 7 is 16-bit, 40,000 becomes 32-bit and 3,000,000,000 a double.
  switch (kind) {
    case ColumnKind::Boolean:
      return ole::Variant(v != 0);
    case ColumnKind::Integer:
      if (Fits<std::int16_t>(v)) return ole::Variant(static_cast<std::int16_t>(v));
      break;
    case ColumnKind::Single:
      return ole::Variant(static_cast<float>(v));
    case ColumnKind::Double:
      return ole::Variant(static_cast<double>(v));
    default:
      break;
  }
  if (Fits<std::int32_t>(v)) return ole::Variant(static_cast<std::int32_t>(v));
  return ole::Variant(static_cast<double>(v));
}

// A fraction stored in a whole-number column stays a double: 2.5 in an Integer column reads as
// 2.5, not rounded.
ole::Variant RealValue(double v, ColumnKind kind) {
  switch (kind) {
    case ColumnKind::Boolean:
      return ole::Variant(v != 0.0);
    case ColumnKind::Single:
      return ole::Variant(static_cast<float>(v));
    default:
      return ole::Variant(v);
  }
}

}  // namespace

ColumnList RowSet::ColumnsOf(sqlite3_stmt* stmt) {
  std::vector<ColumnInfo> columns;
  const int count = sqlite3_column_count(stmt);
  columns.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const char* name = sqlite3_column_name(stmt, i);
    // Null for a column that is an expression, such as count(*), as only a table's column has a
    // declared type; it is then treated as an empty declaration.
    const char* type = sqlite3_column_decltype(stmt, i);
    const std::string_view declared = type != nullptr ? type : "";
    // The name is copied, since SQLite's pointer does not outlast the statement or its
    // recompilation.
    columns.push_back({name != nullptr ? name : "", KindOfDeclaredType(declared), KeepsText(declared)});
  }
  return std::make_shared<const std::vector<ColumnInfo>>(std::move(columns));
}

const std::vector<ColumnInfo>& RowSet::Columns() const {
  // Gives a RowSet without a column list something to refer to; it counts as having no columns.
  static const std::vector<ColumnInfo> none;
  return columns_ ? *columns_ : none;
}

void RowSet::Keep(const char* bytes, std::size_t length, std::uint16_t& block,
                  std::uint64_t& offset) {
  // The capacity is tested, not the size, so the append below never reallocates and views handed
  // out by TextIf stay good while rows are added. Space left in the old block is given up.
  if (blocks_.empty() || blocks_.back().size() + length > blocks_.back().capacity()) {
    // Block numbers are 16-bit: 65,536 blocks can be numbered, 0 to 65,535, and one more would
    // wrap round to block 0.
    if (blocks_.size() > UINT16_MAX) {
      ole::Raise(err::kReservedError, "Dao.Recordset", "The result is too large to keep.");
    }
    // Blocks grow from 256 to 512 bytes and so on up to 1 MiB. A 3 MiB value gets a block of its
    // own size, and the next is back at 1 MiB.
    const std::size_t next =
        blocks_.empty() ? kFirstBlockSize : std::min(blocks_.back().capacity() * 2, kBlockSize);
    blocks_.emplace_back().reserve(std::max(length, next));
  }
  std::string& last = blocks_.back();
  block = static_cast<std::uint16_t>(blocks_.size() - 1);
  // Taken before the append, when the end of the block is where the new bytes will start.
  offset = last.size();
  last.append(bytes, length);
}

void RowSet::AppendRow(sqlite3_stmt* stmt) {
  // The count comes from this RowSet's columns, not the statement's, so the two must agree.
  const int count = static_cast<int>(Columns().size());
  for (int i = 0; i < count; ++i) {
    sqlite3_value* value = sqlite3_column_value(stmt, i);  // see ColumnValue
    Cell cell;
    cell.storage = static_cast<std::uint8_t>(sqlite3_value_type(value));
    switch (cell.storage) {
      case SQLITE_INTEGER:
        // Negative numbers survive the unsigned store, as Read casts the same bits back to signed.
        cell.bits = static_cast<std::uint64_t>(sqlite3_value_int64(value));
        break;
      case SQLITE_FLOAT:
        cell.bits = std::bit_cast<std::uint64_t>(sqlite3_value_double(value));
        break;
      case SQLITE_TEXT:
      case SQLITE_BLOB: {
        // The bytes are fetched before their count: asking for text may convert it to UTF-8 and
        // change its length.
        const void* bytes = cell.storage == SQLITE_TEXT
                                ? static_cast<const void*>(sqlite3_value_text(value))
                                : sqlite3_value_blob(value);
        cell.length = static_cast<std::uint32_t>(sqlite3_value_bytes(value));
        // An empty value has no bytes to keep, and its block and offset stay 0 unused, because
        // TextIf returns before looking at them.
        if (cell.length != 0)
          Keep(static_cast<const char*>(bytes), cell.length, cell.block, cell.bits);
        break;
      }
      default:
        break;
    }
    cells_.push_back(cell);
  }
  ++rows_;
}

void RowSet::ReadColumn(sqlite3_stmt* stmt, int column, ColumnKind kind, ole::Variant& into) {
  // One call for the column, then plain reads of its value: the connection
  // belongs to one thread, so the value needs no protection of its own.
  sqlite3_value* value = sqlite3_column_value(stmt, column);
  switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
      into = IntegerValue(sqlite3_value_int64(value), kind);
      return;
    case SQLITE_FLOAT:
      into = RealValue(sqlite3_value_double(value), kind);
      return;
    case SQLITE_TEXT: {  // the usual value: its bytes, then their count, as SQLite asks
      const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
      into.AssignText(std::string_view(text, static_cast<std::size_t>(sqlite3_value_bytes(value))));
      return;
    }
    case SQLITE_BLOB:
      // A blob always gives a view, even when empty, so the dereference holds.
      into.AssignText(*TextOfValue(value));
      return;
    default:
      into = ole::Variant::Null();
  }
}

std::optional<std::string_view> RowSet::TextOf(sqlite3_stmt* stmt, int column) {
  return TextOfValue(sqlite3_column_value(stmt, column));
}

std::optional<std::string_view> RowSet::TextOfValue(sqlite3_value* value) {
  switch (sqlite3_value_type(value)) {
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
      return std::string_view(text, static_cast<std::size_t>(sqlite3_value_bytes(value)));
    }
    case SQLITE_BLOB: {
      const auto* bytes = static_cast<const char*>(sqlite3_value_blob(value));
      const auto length = static_cast<std::size_t>(sqlite3_value_bytes(value));
      // SQLite gives a null pointer for an empty blob. The result is an empty view, not nothing,
      // which would mean a number or NULL.
      return length == 0 ? std::string_view() : std::string_view(bytes, length);
    }
    default:
      return std::nullopt;
  }
}

std::optional<std::string_view> RowSet::TextIf(std::size_t row, std::size_t column) const {
  // With three columns, row 2, column 1 is cell 2 * 3 + 1 = 7.
  const Cell& cell = cells_[row * Columns().size() + column];
  if (cell.storage != SQLITE_TEXT && cell.storage != SQLITE_BLOB) return std::nullopt;
  if (cell.length == 0) return std::string_view();
  return std::string_view(blocks_[cell.block]).substr(cell.bits, cell.length);
}

void RowSet::Read(std::size_t row, std::size_t column, ole::Variant& into) const {
  const std::vector<ColumnInfo>& columns = Columns();
  const Cell& cell = cells_[row * columns.size() + column];
  switch (cell.storage) {
    case SQLITE_INTEGER:
      into = IntegerValue(static_cast<std::int64_t>(cell.bits), columns[column].kind);
      return;
    case SQLITE_FLOAT:
      into = RealValue(std::bit_cast<double>(cell.bits), columns[column].kind);
      return;
    case SQLITE_TEXT:
    case SQLITE_BLOB:
      // TextIf has a view for both of these storage classes, so it can be dereferenced.
      into.AssignText(*TextIf(row, column));
      return;
    default:
      into = ole::Variant::Null();
  }
}

// Makes a new Variant each time; a loop over many rows does better with Read and one Variant,
// whose text storage is reused.
ole::Variant RowSet::Value(std::size_t row, std::size_t column) const {
  ole::Variant value;
  Read(row, column, value);
  return value;
}

}  // namespace dao

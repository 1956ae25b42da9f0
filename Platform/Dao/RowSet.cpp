#include "RowSet.h"

#include <sqlite3.h>

#include <bit>
#include <limits>

namespace dao {
namespace {

template <class T>
bool Fits(std::int64_t v) {
  return v >= std::numeric_limits<T>::min() && v <= std::numeric_limits<T>::max();
}

// Whole numbers as the engine types them; those past 32 bits read as double,
// the engine having no wider integer.
ole::Variant IntegerValue(std::int64_t v, ColumnKind kind) {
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

RowSet RowSet::ForStatement(sqlite3_stmt* stmt) {
  std::vector<ColumnInfo> columns;
  const int count = sqlite3_column_count(stmt);
  columns.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const char* name = sqlite3_column_name(stmt, i);
    const char* type = sqlite3_column_decltype(stmt, i);
    columns.push_back({name != nullptr ? name : "", KindOfDeclaredType(type != nullptr ? type : "")});
  }
  return RowSet(std::move(columns));
}

void RowSet::AppendRow(sqlite3_stmt* stmt) {
  const int count = static_cast<int>(columns_.size());
  for (int i = 0; i < count; ++i) {
    Cell cell;
    cell.storage = static_cast<std::uint8_t>(sqlite3_column_type(stmt, i));
    switch (cell.storage) {
      case SQLITE_INTEGER:
        cell.bits = static_cast<std::uint64_t>(sqlite3_column_int64(stmt, i));
        break;
      case SQLITE_FLOAT:
        cell.bits = std::bit_cast<std::uint64_t>(sqlite3_column_double(stmt, i));
        break;
      case SQLITE_TEXT:
      case SQLITE_BLOB: {
        const void* bytes = cell.storage == SQLITE_TEXT
                                ? static_cast<const void*>(sqlite3_column_text(stmt, i))
                                : sqlite3_column_blob(stmt, i);
        cell.length = static_cast<std::uint32_t>(sqlite3_column_bytes(stmt, i));
        cell.bits = text_.size();
        if (cell.length != 0) text_.append(static_cast<const char*>(bytes), cell.length);
        break;
      }
      default:
        break;
    }
    cells_.push_back(cell);
  }
}

ole::Variant RowSet::Value(std::size_t row, std::size_t column) const {
  const Cell& cell = cells_[row * columns_.size() + column];
  const ColumnKind kind = columns_[column].kind;
  switch (cell.storage) {
    case SQLITE_INTEGER:
      return IntegerValue(static_cast<std::int64_t>(cell.bits), kind);
    case SQLITE_FLOAT:
      return RealValue(std::bit_cast<double>(cell.bits), kind);
    case SQLITE_TEXT:
    case SQLITE_BLOB:
      return ole::Variant(std::string_view(text_).substr(cell.bits, cell.length));
    default:
      return ole::Variant::Null();
  }
}

}  // namespace dao

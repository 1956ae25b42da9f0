// RowSet: rows read out of SQLite and kept in memory: the rest of a cursor's
// rows when it has to let its statement go (Cursor.h), and the small results
// the layer reads for itself (table definitions). Values are kept compactly
// (numbers inline, text in large blocks) and become Variants only when read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Automation/Variant.h"
#include "ColumnKind.h"

struct sqlite3_stmt;
struct sqlite3_value;

namespace dao {

struct ColumnInfo {
  std::string name;  // column name as the statement gives it
  ColumnKind kind;   // what its declared type makes of the values
  bool keepsText = false;  // a text written to it reads back unchanged (KeepsText)
};
// A result's columns, shared by the statement and the rows read from it.
using ColumnList = std::shared_ptr<const std::vector<ColumnInfo>>;

class RowSet {
 public:
  RowSet() = default;
  explicit RowSet(std::vector<ColumnInfo> columns)
      : columns_(std::make_shared<const std::vector<ColumnInfo>>(std::move(columns))) {}
  explicit RowSet(ColumnList columns) : columns_(std::move(columns)) {}
  // The columns of a prepared statement, named and typed as it declares them.
  static ColumnList ColumnsOf(sqlite3_stmt* stmt);

  const std::vector<ColumnInfo>& Columns() const;
  std::size_t RowCount() const { return rows_; }

  // The value of a column of the row a statement stands on, typed by `kind`,
  // made in `into` (whose text storage it reuses).
  static void ReadColumn(sqlite3_stmt* stmt, int column, ColumnKind kind, ole::Variant& into);
  // The text or blob a column of that row holds, as the statement holds it
  // (good until it steps or is reset), as ReadColumn would make it; nothing
  // for another value.
  static std::optional<std::string_view> TextOf(sqlite3_stmt* stmt, int column);

  // Keeps the row a statement has just stepped to.
  void AppendRow(sqlite3_stmt* stmt);
  // The value of a column of a row, typed by the column's kind; NULL is Null.
  ole::Variant Value(std::size_t row, std::size_t column) const;
  // The same, made in `into` (whose text storage it reuses).
  void Read(std::size_t row, std::size_t column, ole::Variant& into) const;
  // The text or blob of a column of a row, where it is kept; nothing for
  // another value.
  std::optional<std::string_view> TextIf(std::size_t row, std::size_t column) const;

 private:
  // The text or blob a value of a statement's row holds; nothing for another value.
  static std::optional<std::string_view> TextOfValue(sqlite3_value* value);

  struct Cell {
    std::uint64_t bits = 0;    // integer, double's bits, or offset of the text in its block
    std::uint32_t length = 0;  // bytes of text
    std::uint16_t block = 0;   // the text's block
    std::uint8_t storage = 0;  // SQLite's storage class
  };
  // Text goes into blocks that are never reallocated, so a large result is
  // copied once; a value larger than a block gets a block of its own. The
  // first block is small, as most results are one row, and each next one
  // doubles up to the largest size.
  static constexpr std::size_t kFirstBlockSize = 256;
  static constexpr std::size_t kBlockSize = 1 << 20;
  void Keep(const char* bytes, std::size_t length, std::uint16_t& block, std::uint64_t& offset);

  ColumnList columns_;               // the result's columns; none for an empty RowSet
  std::vector<Cell> cells_;          // row after row, one cell per column
  std::vector<std::string> blocks_;  // the bytes of every text and blob value
  std::size_t rows_ = 0;             // rows kept
};

}  // namespace dao

// Recordset: the rows of a query, or a table for appending rows.
//
// A query's rows are read as the recordset moves (see Cursor.h): a statement
// run on the same file meanwhile never disturbs the walk, and the recordset
// holds no lock that would stop it. The current row starts at the first;
// MoveNext past the last sets Eof(); moving with no current row, or in an
// empty result, raises 3021.
//
// RecordCount is the engine's: 0 for an empty result; 1 for a result with
// rows until MoveLast has been called, the true count from then on.
// RecordCount16() is the count as a 16-bit number, raising overflow (6) above
// 32,767, for callers whose counts are 16-bit.
//
// A table recordset (OpenRecordset with a table's name) appends rows: AddNew,
// then Fields(i).SetValue(...) by position or name, then Update, which inserts
// the row (columns left unset take their default or Null). AddNew on a query
// raises 3251. Its rows are read when first needed and again after an Update.
//
// A recordset outlives its database's Close only to give the rows it holds.
//
// Eof() is the engine's EOF (the name is taken by the C library's macro).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Cursor.h"
#include "Fields.h"
#include "RowSet.h"
#include "Sql.h"

namespace dao {

class Connection;

class Recordset {
 public:
  // A query's rows, read through a cursor the recordset holds in itself
  // (see Cursor's constructors for what it keeps of `query`). `source`
  // names the member for errors.
  Recordset(std::shared_ptr<Connection> connection, const Sql& query, std::string_view source);
  Recordset(std::shared_ptr<Connection> connection, Sql&& query, std::string_view source);
  // A table, by its stored name and columns.
  Recordset(std::weak_ptr<Connection> connection, std::string table,
            std::vector<ColumnInfo> columns);
  Recordset(const Recordset&) = delete;
  Recordset& operator=(const Recordset&) = delete;

  dao::Fields& Fields() {
    CheckOpen();
    return fields_;
  }
  Field& Fields(int position) { return Fields().Item(position); }
  Field& Fields(std::string_view name) { return Fields().Item(name); }

  bool Eof() const;
  void MoveFirst();
  void MoveLast();
  void MoveNext();
  std::int32_t RecordCount() const;
  std::int16_t RecordCount16() const;

  void AddNew();
  void Update();
  void Close();

 private:
  friend class Field;
  // The usual read, a row of rows already read, here; the rest in ReadValueAt.
  const ole::Variant& ValueAt(int column) const {
    if (!adding_ && cursor_)
      if (const ole::Variant* value = cursor_->ValueIf(column)) return *value;
    return ReadValueAt(column);
  }
  const ole::Variant& ReadValueAt(int column) const;
  std::optional<std::string_view> TextAt(int column) const;
  void SetValueAt(int column, ole::Variant value);

  void CheckOpen() const {
    if (closed_) RaiseClosed();
  }
  [[noreturn]] static void RaiseClosed();
  Cursor& Rows() const {
    return cursor_ ? *cursor_ : ReadTable();
  }                           // Close drops the cursor: having one means open
  Cursor& ReadTable() const;  // starts reading a table's rows on first use

  std::weak_ptr<Connection> connection_;             // the table's database; none for a query
  std::string table_;                                // the table's stored name; empty for a query
  mutable std::optional<Cursor> cursor_;             // the rows; none until a table's are read
  mutable std::size_t resumeAt_ = 0;                 // a table's row to stand on when read again
  dao::Fields fields_;                               // one per column
  bool countKnown_ = false;                          // MoveLast has run: RecordCount is exact
  bool closed_ = false;                              // Close has run
  bool adding_ = false;                              // between AddNew and Update
  std::vector<std::optional<ole::Variant>> newRow_;  // AddNew's values; unset columns empty
};

using RecordsetPtr = std::shared_ptr<Recordset>;

// Here, where the recordset is known, so that reading a field costs no call.
inline const ole::Variant& Field::Value() const { return Owner().ValueAt(position_); }

}  // namespace dao

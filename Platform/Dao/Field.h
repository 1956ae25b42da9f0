// Field: one column, of a recordset or of a table definition.
//
// A recordset's field reads the current row: Value() gives the column's value
// as a Variant typed by its declared type (see ColumnKind.h: text as String,
// BIT as a 16-bit Boolean, LONG as Long...), NULL as Null; with no current
// row it raises 3021. The value is handed out where the recordset keeps it,
// good until the recordset moves, adds a row or closes: copy it to keep it
// longer. Between AddNew and Update, SetValue() sets the new row's value and
// Value() reads it back.
//
// A table definition's field tells AllowZeroLength: text columns always keep
// empty text apart from Null, so it is True for every text column; setting it
// True there is accepted as the engine's callers do right after adding a
// column, and any other setting raises 3219.
//
// A Field belongs to its recordset or table definition: hold that object, not
// a reference to the field, across calls.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Automation/Variant.h"
#include "ColumnKind.h"
#include "RowSet.h"

namespace dao {

class Recordset;

class Field {
 public:
  // `column` belongs to the Fields that holds the field and lives with it.
  Field(const ColumnInfo& column, Recordset* owner, int position)
      : column_(&column), owner_(owner), position_(position) {}

  const std::string& Name() const { return column_->name; }
  // Defined in Recordset.h, which every reader of a recordset's field includes.
  inline const ole::Variant& Value() const;
  // The text or blob of the current row's column, as Value() would give it,
  // read where the recordset has it without making its Variant; nothing for
  // another value. Good until the recordset moves, adds a row or closes, or
  // another statement runs on its database.
  std::optional<std::string_view> TextIf() const;
  void SetValue(ole::Variant value);
  bool AllowZeroLength() const { return column_->kind == ColumnKind::Text; }
  // A text written to the column reads back exactly as written (SQLite's
  // text affinity, see KeepsText in ColumnKind.h).
  bool KeepsText() const { return column_->keepsText; }
  void SetAllowZeroLength(bool allow);

 private:
  Recordset& Owner() const {  // raises for a table definition's field
    if (owner_ == nullptr) NotInRecordset();
    return *owner_;
  }
  [[noreturn]] static void NotInRecordset();

  const ColumnInfo* column_;  // name, kind and text affinity of the column
  Recordset* owner_;          // the recordset whose row it reads; null in a table definition
  int position_;              // column position from 0
};

}  // namespace dao

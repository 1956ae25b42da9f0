// Field: one column, of a recordset or of a table definition.
//
// A recordset's field reads the current row: Value() gives the column's value
// as a Variant typed by its declared type (see ColumnKind.h: text as String,
// BIT as a 16-bit Boolean, LONG as Long...), NULL as Null; with no current
// row it raises 3021. Between AddNew and Update, SetValue() sets the new
// row's value and Value() reads it back.
//
// A table definition's field tells AllowZeroLength: text columns always keep
// empty text apart from Null, so it is True for every text column; setting it
// True there is accepted as the engine's callers do right after adding a
// column, and any other setting raises 3219.
//
// A Field belongs to its recordset or table definition: hold that object, not
// a reference to the field, across calls.
#pragma once

#include <string>
#include <string_view>

#include "Automation/Variant.h"
#include "ColumnKind.h"

namespace dao {

class Recordset;

class Field {
 public:
  Field(std::string name, ColumnKind kind, Recordset* owner, int position, bool keepsText = false);

  const std::string& Name() const { return name_; }
  ole::Variant Value() const;
  void SetValue(ole::Variant value);
  bool AllowZeroLength() const { return kind_ == ColumnKind::Text; }
  // A text written to the column reads back exactly as written (SQLite's
  // text affinity, see KeepsText in ColumnKind.h).
  bool KeepsText() const { return keepsText_; }
  void SetAllowZeroLength(bool allow);

 private:
  std::string name_;  // column name
  ColumnKind kind_;   // what its declared type makes of values
  Recordset* owner_;  // the recordset whose row it reads; null in a table definition
  int position_;      // column position from 0
  bool keepsText_;    // see KeepsText
};

}  // namespace dao

// Dialect: the small rewrite that lets callers write the desktop engine's
// statements in SQLite's dialect and get the engine's behaviour. Database
// runs every statement through it, so no caller can forget a step:
//
// - Booleans: the bare words True and False become -1 and 0, the engine's
//   values, stored as integers ("WHERE TabStop = True"). A column named True
//   or False must be quoted (Sql::Name always quotes).
// - Text columns ignore letter case: in CREATE TABLE (...) and ALTER TABLE ...
//   ADD [COLUMN], every column of a text type (TEXT(n), CHAR, VARCHAR, MEMO...)
//   gets COLLATE NOCASE unless it names a collation itself, so =, DISTINCT,
//   ORDER BY and MAX compare as the engine did. MEMO, NOTE, STRING and
//   ALPHANUMERIC are declared TEXT so SQLite keeps their values as text.
// - Make-table copies: "SELECT * INTO new FROM old [WHERE ...]" (and SQLite's
//   "CREATE TABLE new AS SELECT * FROM old [WHERE ...]") make `new` with the
//   definition of `old` (types, NOCASE, key and constraints) and copy the
//   chosen rows. SQLite's own CREATE ... AS would drop the collations and the
//   declared types; any other make-table form is refused.
// Quoted names, text literals and comments are never changed.
#pragma once

#include <string>
#include <string_view>

namespace dao {

struct RewrittenStatement {
  std::string sql;          // what SQLite runs; for a make-table copy, the INSERT of the rows
  std::string newTable;     // make-table copy: the table to make, unquoted; empty otherwise
  std::string sourceTable;  // make-table copy: the table whose definition it takes

  bool IsMakeTable() const { return !newTable.empty(); }
};

class Dialect {
 public:
  // Raises kNotSupported (3251) for a make-table form other than the two above.
  static RewrittenStatement Rewrite(std::string_view sql);
  // The CREATE TABLE text of a stored definition with the table renamed.
  static std::string RenameDefinition(std::string_view createSql, std::string_view newName);
};

}  // namespace dao

// ColumnKind: what a column's declared type makes of its values when they are
// read back. Statements declare the desktop engine's types (TEXT(n), LONG,
// BIT, SHORT, DOUBLE...); SQLite keeps the declared text, and the kind read
// from it gives each value the automation type the engine gave it:
//
//   declared                                   kind     read back as
//   TEXT, TEXT(n), CHAR, VARCHAR, LONGTEXT,    Text     String
//     MEMO, NOTE, STRING, ALPHANUMERIC, CLOB
//   BIT, YESNO, LOGICAL, BOOLEAN               Boolean  16-bit Boolean (-1 / 0)
//   SHORT, SMALLINT, INTEGER2, BYTE, TINYINT   Integer  16-bit integer
//   LONG, INT, INTEGER, INTEGER4, COUNTER      Long     32-bit integer
//   SINGLE, REAL, FLOAT4                       Single   single
//   DOUBLE, FLOAT, FLOAT8, NUMBER, NUMERIC     Double   double
//   anything else, or a computed column        Any      by the stored value
//
// Any value SQLite stores in a form its column's kind cannot hold (text in a
// LONG column) reads back by the stored value, unchanged.
#pragma once

#include <string_view>

namespace dao {

enum class ColumnKind { Any, Text, Boolean, Integer, Long, Single, Double };

// The kind of a declared type ("TEXT(50)", "LONG"); an empty or unknown one is Any.
ColumnKind KindOfDeclaredType(std::string_view declaredType);

// True when SQLite gives the declared type text affinity, so that a text
// stored in the column reads back exactly as it was written ("INT" anywhere
// makes it integer; "CHAR", "CLOB" or "TEXT" make it text; nothing else does).
bool KeepsText(std::string_view declaredType);

// True for the engine's text types that SQLite would not give text affinity
// (MEMO, NOTE, STRING, ALPHANUMERIC): the statement rewrite declares them TEXT
// so that "007" stays text and is not turned into the number 7.
bool NeedsTextDeclaration(std::string_view typeWord);

}  // namespace dao

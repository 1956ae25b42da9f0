// Engine error numbers: every failure of the data access objects raises an
// ole::AutomationError with one of these numbers. A failure that SQLite
// reports carries SQLite's own message as its description ("no such table:
// Valves"); failures the layer finds itself carry its own words.
//
// The numbers are the desktop engine's own for the same failure, so callers
// written against it keep working: they test 3024 and 3051 after an open and
// 3380 after adding a column. Mapping from SQLite:
//
//   SQLite result / message                      number
//   (file missing, checked before opening)       3024 kFileNotFound
//   BUSY, LOCKED, READONLY, PERM, CANTOPEN       3051 kLockedOrReadOnly
//   NOTADB (and a file without the header)       3343 kNotADatabase
//   CORRUPT                                      3049 kCorruptDatabase
//   CONSTRAINT primary key / unique              3022 kDuplicateKey
//   CONSTRAINT not null                          3314 kNullNotAllowed
//   "no such table"                              3078 kNoSuchTable
//   "no such column", unbound parameters         3061 kTooFewParameters
//   "duplicate column name"                      3380 kDuplicateColumn
//   "... already exists"                         3010 kTableExists
//   "syntax error", "incomplete input",          3075 kSyntaxError
//     "unrecognized token"
//   IOERR, FULL                                  3043 kDiskError
//   MISMATCH                                     3464 kTypeMismatch
//   anything else                                3000 kReservedError
#pragma once

#include "Automation/AutomationError.h"

namespace dao::err {

constexpr ole::ErrorNumber kReservedError = 3000;        // a failure with no closer number
constexpr ole::ErrorNumber kInvalidArgument = 3001;      // an argument the member does not take
constexpr ole::ErrorNumber kTooManyTransactions = 3003;  // BeginTrans inside a pending transaction
constexpr ole::ErrorNumber kTableExists = 3010;          // CREATE or make-table of an existing name
constexpr ole::ErrorNumber kUpdateWithoutAddNew = 3020;  // Update or a field write outside AddNew
constexpr ole::ErrorNumber kNoCurrentRecord = 3021;      // EOF, or a move in an empty result
constexpr ole::ErrorNumber kDuplicateKey = 3022;         // a primary key or unique value twice
constexpr ole::ErrorNumber kFileNotFound = 3024;         // OpenDatabase of a missing file
constexpr ole::ErrorNumber kNoTransaction = 3034;        // CommitTrans or Rollback with none begun
constexpr ole::ErrorNumber kDiskError = 3043;            // the disk failed or is full
constexpr ole::ErrorNumber kInvalidPath = 3044;          // CopyTo into a folder that does not exist
constexpr ole::ErrorNumber kCorruptDatabase = 3049;      // the file is damaged
constexpr ole::ErrorNumber kLockedOrReadOnly = 3051;     // held by another process, or read-only
constexpr ole::ErrorNumber kTooFewParameters = 3061;     // an unknown column or an unbound value
constexpr ole::ErrorNumber kCannotExecuteSelect = 3065;  // Execute of a row-returning statement
constexpr ole::ErrorNumber kSyntaxError = 3075;          // the statement does not parse
constexpr ole::ErrorNumber kNoSuchTable = 3078;          // the statement names an absent table
constexpr ole::ErrorNumber kTextAfterStatement = 3142;   // a second statement after the first
constexpr ole::ErrorNumber kDatabaseExists = 3204;       // CopyTo onto an existing file
constexpr ole::ErrorNumber kInvalidOperation = 3219;     // a member this object cannot do
constexpr ole::ErrorNumber kNotInTransaction = 3246;     // an operation a transaction forbids
constexpr ole::ErrorNumber kNotSupported = 3251;         // a member of another kind of object
constexpr ole::ErrorNumber kItemNotFound = 3265;         // no table, column or item of that name
constexpr ole::ErrorNumber kNullNotAllowed = 3314;       // Null into a NOT NULL column
constexpr ole::ErrorNumber kNotADatabase = 3343;         // the file is not a database
constexpr ole::ErrorNumber kDuplicateColumn = 3380;      // ALTER TABLE ADD of an existing column
constexpr ole::ErrorNumber kObjectClosed = 3420;         // a member of a closed object
constexpr ole::ErrorNumber kConversionError = 3421;      // a value no column can hold (an object)
constexpr ole::ErrorNumber kTypeMismatch = 3464;         // SQLite refused the value's type

}  // namespace dao::err

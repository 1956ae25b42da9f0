/*
 * Translates SQLite failures into engine error numbers and remembers which connections met a
 * corrupt file. RaiseSqlite takes code and message from the handle, notes the damage when the code
 * says corrupt, and raises the number EngineErrorNumber chose. The set of noted handles is read
 * and changed under damagedGuard, and anyDamaged follows whether it is empty. A noted handle stays
 * in the set until ForgetDamage removes it.
 */
#include "SqliteError.h"

#include <sqlite3.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>

#include "EngineError.h"

namespace dao {
namespace {

// The connections that met a damaged file: SQLite keeps no such note itself.
std::mutex damagedGuard;
std::set<sqlite3*>& Damaged() {
  static std::set<sqlite3*> damaged;
  return damaged;
}
// Whether the list holds any connection: every statement run asks, and the
// usual answer, none, needs neither the lock nor the list.
std::atomic<bool> anyDamaged{false};

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// These failures share the one code SQLITE_ERROR, so the message is all that tells them apart.
// Some messages lead with a name or a token, as in "table T already exists", and need a search
// instead of a prefix test.
ole::ErrorNumber NumberOfMessage(std::string_view message) {
  if (message.starts_with("no such table")) return err::kNoSuchTable;
  if (message.starts_with("no such column")) return err::kTooFewParameters;
  if (message.starts_with("duplicate column name")) return err::kDuplicateColumn;
  if (Contains(message, "already exists")) return err::kTableExists;
  if (Contains(message, "syntax error") || message.starts_with("incomplete input") ||
      message.starts_with("unrecognized token")) {
    return err::kSyntaxError;
  }
  return err::kReservedError;
}

}  // namespace

ole::ErrorNumber EngineErrorNumber(int extendedResult, std::string_view message) {
  // The full code has to be looked at first: UNIQUE (2067) and NOTNULL (1299) both have the low
  // byte 19, so the second switch could not tell them apart. Other constraint failures end as
  // kReservedError.
  switch (extendedResult) {
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_UNIQUE:
      return err::kDuplicateKey;
    case SQLITE_CONSTRAINT_NOTNULL:
      return err::kNullNotAllowed;
    default:
      break;
  }
  switch (extendedResult & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
      return err::kLockedOrReadOnly;
    case SQLITE_NOTADB:
      return err::kNotADatabase;
    case SQLITE_CORRUPT:
      return err::kCorruptDatabase;
    case SQLITE_IOERR:
    case SQLITE_FULL:
      return err::kDiskError;
    case SQLITE_MISMATCH:
      return err::kTypeMismatch;
    case SQLITE_RANGE:
      return err::kTooFewParameters;
    case SQLITE_ERROR:
      return NumberOfMessage(message);
    default:
      return err::kReservedError;
  }
}

void RaiseSqlite(sqlite3* db, int result, std::string_view source) {
  const int extended = db != nullptr ? sqlite3_extended_errcode(db) : result;
  std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(result);
  // A call can fail after a later one reset the handle's code; trust the result we got.
  const int code = (extended & 0xff) == (result & 0xff) ? extended : result;
  if ((code & 0xff) == SQLITE_CORRUPT) NoteDamage(db);
  ole::Raise(EngineErrorNumber(code, message), source, message);
}

bool MetDamage(sqlite3* db) {
  if (!anyDamaged.load(std::memory_order_acquire)) return false;
  const std::lock_guard lock(damagedGuard);
  return Damaged().contains(db);
}

void NoteDamage(sqlite3* db) {
  if (db == nullptr) return;
  const std::lock_guard lock(damagedGuard);
  Damaged().insert(db);
  anyDamaged.store(true, std::memory_order_release);
}

void ForgetDamage(sqlite3* db) {
  const std::lock_guard lock(damagedGuard);
  // A later connection may be given the same address and would otherwise start out as damaged.
  Damaged().erase(db);
  // Other connections may still be noted, so the flag is worked out from the set, under the lock,
  // and not simply cleared.
  anyDamaged.store(!Damaged().empty(), std::memory_order_release);
}

}  // namespace dao

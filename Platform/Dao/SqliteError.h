// SqliteError: turns a failed SQLite call into the engine's error (see
// EngineError.h for the mapping), with SQLite's message as description.
#pragma once

#include <string_view>

#include "Automation/AutomationError.h"

struct sqlite3;

namespace dao {

// The engine's number for an extended SQLite result code and its message.
ole::ErrorNumber EngineErrorNumber(int extendedResult, std::string_view message);

// Raises the engine error for `result` of a call on `db` (its current message).
// A result that tells of a damaged file is remembered for the connection.
[[noreturn]] void RaiseSqlite(sqlite3* db, int result, std::string_view source);

// Whether a call on `db` met a damaged file since it was opened; Forget
// lets the connection's note go when it closes.
bool MetDamage(sqlite3* db);
void NoteDamage(sqlite3* db);
void ForgetDamage(sqlite3* db);

}  // namespace dao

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
[[noreturn]] void RaiseSqlite(sqlite3* db, int result, std::string_view source);

}  // namespace dao

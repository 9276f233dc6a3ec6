// Turns an SQLite failure into the one error type, carrying the number the
// Jet engine gives for the same refusal, so that callers test 3022, 3078, ...
// as they always have.
#pragma once

#include <string_view>

struct sqlite3;

namespace kaldu::storage {

// Number for an SQLite result code (extended codes understood) and message.
int jetNumberFor(int sqliteCode, std::string_view message);

// Throws kaldu::Error for a failed call on `db`; `context` says what was
// being done ("opening table Aziende", the SQL text, ...).
[[noreturn]] void throwSqlite(sqlite3* db, int rc, std::string_view context);
// The same for a failure whose code and message were taken earlier.
[[noreturn]] void throwSqliteError(int rc, std::string_view message, std::string_view context);

}  // namespace kaldu::storage

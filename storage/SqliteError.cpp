// The table from SQLite's result codes to Jet's error numbers.
#include "storage/SqliteError.h"

#include "platform/Error.h"

#include <sqlite3.h>
#include <string>

namespace kaldu::storage {

namespace {

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

}  // namespace

int jetNumberFor(int rc, std::string_view message) {
    // Constraint failures are told apart by their extended codes, so the whole code is compared
    // before the second switch masks it. A plain SQLITE_CONSTRAINT (19) matches none of these
    // cases and ends as ValidationRule below.
    switch (rc) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_ROWID:
        return errnum::DuplicateKey;
    case SQLITE_CONSTRAINT_NOTNULL:
        return errnum::FieldRequired;
    case SQLITE_CONSTRAINT_CHECK:
        return errnum::ValidationRule;
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        // SQLite says the same for a missing parent and for a deleted one;
        // the statement layer turns it into 3200 for a DELETE.
        return errnum::RelatedRecordRequired;
    case SQLITE_CONSTRAINT_TRIGGER:
        return errnum::ValidationRule;
    default:
        break;
    }
    // The low byte of an extended code is its primary code, so variants not listed fall into their
    // family: SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff gives 5, SQLITE_BUSY.
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return errnum::RecordLocked;
    case SQLITE_READONLY:
        return errnum::DatabaseReadOnly;
    case SQLITE_NOTADB:
        return errnum::NotADatabase;
    case SQLITE_CANTOPEN:
        return errnum::CannotOpenFile;
    case SQLITE_CONSTRAINT:
        return errnum::ValidationRule;
    case SQLITE_ERROR:
        // SQLITE_ERROR covers many failures, so only the wording of the engine's message separates
        // them. Text matching none of these patterns becomes GenericDbError.
        if (contains(message, "no such table"))
            return errnum::NoSuchTable;
        // Jet takes an unknown name in a query for a parameter without a value, hence this number
        // for a missing column.
        if (contains(message, "no such column"))
            return errnum::TooFewParameters;
        if (contains(message, "syntax error") || contains(message, "incomplete input") ||
            contains(message, "unrecognized token"))
            return errnum::SqlError;
        return errnum::GenericDbError;
    default:
        return errnum::GenericDbError;
    }
}

void throwSqlite(sqlite3* db, int rc, std::string_view context) {
    const char* raw = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const int extended = db ? sqlite3_extended_errcode(db) : rc;
    // The connection's code is preferred because it is extended; the caller's rc stands in when
    // the connection records no error (0).
    throwSqliteError(extended != 0 ? extended : rc, raw ? raw : "", context);
}

void throwSqliteError(int rc, std::string_view message, std::string_view context) {
    const int number = jetNumberFor(rc, message);
    std::string description(message);
    if (!context.empty())
        description += " (" + std::string(context) + ")";
    throw Error(number, description);
}

}  // namespace kaldu::storage

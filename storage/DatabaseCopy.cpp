// Database copies through the backup API and their rename into place.
#include "storage/DatabaseCopy.h"

#include "platform/Error.h"
#include "storage/Database.h"
#include "storage/FileLock.h"
#include "storage/Refusals.h"
#include "storage/SqliteError.h"

#include <sqlite3.h>
#include <system_error>

namespace kaldu::storage {

namespace fs = std::filesystem;

namespace {

fs::path withSuffix(const fs::path& file, const char* suffix) {
    fs::path p = file;
    p += suffix;
    return p;
}

void removeQuietly(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
}

}  // namespace

void copyDatabase(const fs::path& source, const fs::path& target) {
    const fs::path to = fs::absolute(target);
    std::error_code ec;
    if (fs::exists(to, ec))
        refuseDatabaseExists(to);
    if (!fs::is_directory(to.parent_path(), ec))
        refusePathNotFound(to.parent_path());
    auto from = Database::open(source, {.readOnly = true});

    sqlite3* h = nullptr;
    int rc = sqlite3_open_v2(to.c_str(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    try {
        if (rc != SQLITE_OK)
            throwSqlite(h, rc, "creating " + to.string());
        sqlite3_extended_result_codes(h, 1);
        sqlite3_backup* backup = sqlite3_backup_init(h, "main", from->handle(), "main");
        if (!backup)
            throwSqlite(h, sqlite3_errcode(h), "copying " + from->path().string());
        // One step over every page: the source is read under one read
        // transaction, so the copy is one state of it.
        rc = sqlite3_backup_step(backup, -1);
        const int finish = sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE)
            throwSqlite(h, rc, "copying " + from->path().string());
        if (finish != SQLITE_OK)
            throwSqlite(h, finish, "copying " + from->path().string());
        char* err = nullptr;
        rc = sqlite3_exec(h, "PRAGMA journal_mode = DELETE", nullptr, nullptr, &err);
        sqlite3_free(err);
        if (rc != SQLITE_OK)
            throwSqlite(h, rc, "copying " + from->path().string());
        rc = sqlite3_close(h);
        h = nullptr;
        if (rc != SQLITE_OK)
            refuseCannotOpen(to, "the copy could not be finished");
    } catch (...) {
        sqlite3_close_v2(h);
        removeQuietly(to);
        removeQuietly(withSuffix(to, "-journal"));
        throw;
    }
    from->close();
}

void replaceDatabaseFile(const fs::path& replacement, const fs::path& target) {
    const fs::path to = fs::absolute(target);
    std::error_code ec;
    if (fs::exists(withSuffix(to, "-journal"), ec)) {
        // A writer died: roll its journal back into the old file now.
        try {
            Database::open(to)->close();
        } catch (const Error& e) {
            if (e.number() == errnum::DatabaseLocked)
                throw;
        }
    }
    FileLock nobodyElse(to, FileLock::Mode::Exclusive, false);
    removeQuietly(withSuffix(to, "-journal"));
    fs::rename(replacement, to, ec);
    if (ec)
        throw Error(errnum::PathFileAccess,
                    "Cannot put the new database in place as '" + to.string() + "': " + ec.message());
}

}  // namespace kaldu::storage

// A commit stopped before its super-journal and journals are removed
// (StoppedCommit.h).
#include "tests/support/StoppedCommit.h"

#include "tests/support/DeletionVfs.h"

#include <sqlite3.h>
#include <string>

namespace kaldu::test {

namespace {

// Leaves a two-database SQLite commit unfinished on disk by means of a file system whose delete
// function obeys this flag. Opening and attaching run with the flag off; it is on for the
// transaction and the close, then off again. The flag is shared by all connections using that file
// system in the process, so two stopped commits must not overlap.
bool stopped = false;  // deletions refused from now on

int deleteUnlessStopped(sqlite3_vfs*, const char* name, int syncDir) {
    const std::string n = name;
    // SQLite puts further characters after "-mj" in a super-journal's name, so that mark is
    // searched for, while "-journal" must stand at the end.
    if (stopped && (n.find("-mj") != std::string::npos || n.ends_with("-journal")))
        return SQLITE_IOERR_DELETE;
    return deleteAsUsual(name, syncDir);
}

const char* vfsName() {
    return vfsWithDelete<deleteUnlessStopped>("kaldu-commit-stopped");
}

}  // namespace

std::string leaveStoppedCommit(const std::filesystem::path& main, const std::filesystem::path& attached,
                               const std::string& script) {
    const char* vfs = vfsName();
    if (!vfs)
        return "the stopping file system cannot be registered";
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(main.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs) != SQLITE_OK) {
        sqlite3_close(db);
        return "cannot open " + main.string();
    }
    std::string error;
    sqlite3_stmt* attach = nullptr;
    if (sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "ATTACH ?1 AS b", -1, &attach, nullptr) != SQLITE_OK ||
        sqlite3_bind_text(attach, 1, attached.c_str(), -1, SQLITE_TRANSIENT) != SQLITE_OK ||
        sqlite3_step(attach) != SQLITE_DONE)
        error = std::string("cannot attach: ") + sqlite3_errmsg(db);
    sqlite3_finalize(attach);
    if (error.empty()) {
        stopped = true;
        const std::string all = "BEGIN; " + script + "; COMMIT";
        // The result is not checked because COMMIT is meant to fail once the super-journal cannot
        // be deleted.
        sqlite3_exec(db, all.c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(db);
    // Cleared only after the close, which may itself try to delete a journal left behind.
    stopped = false;
    return error;
}

}  // namespace kaldu::test

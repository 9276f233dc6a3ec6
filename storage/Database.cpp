// Opening, closing and running SQL on a database file; attaching others;
// the functions every connection gets; the statement and schema caches; the
// transaction levels behind Transaction.
#include "storage/Database.h"

#include "platform/Error.h"
#include "platform/ReplacementFile.h"
#include "storage/ColumnRules.h"
#include "storage/Refusals.h"
#include "storage/SqliteError.h"
#include "storage/Statement.h"
#include "storage/SuperJournal.h"
#include "storage/Transaction.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace kaldu::storage {

namespace {

constexpr int kBusyTimeoutMs = 5000;
constexpr std::size_t kMaxCachedStatements = 200;

bool isIdentifier(std::string_view s) {
    if (s.empty() || s.size() > 64)
        return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !(digit && i > 0))
            return false;
    }
    return true;
}

// Windows' read-only attribute is the lack of any write permission; access()
// alone would not say so to a privileged user.
bool isWritable(const std::filesystem::path& p) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0)
        return false;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return false;
    return ::access(p.c_str(), W_OK) == 0;
}

// The private name a creation by process `pid` builds `path` under.
std::filesystem::path creationName(const std::filesystem::path& path, pid_t pid) {
    std::filesystem::path p = path;
    p += ".new-" + std::to_string(pid);
    return p;
}

bool processAlive(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

// How long a creation waits for another creation in the same folder:
// making a database from its schema takes a moment, not minutes.
constexpr auto kCreationWait = std::chrono::seconds(30);

// The turn of the creations in one folder: an exclusive flock on the folder
// itself, so that a creation leaves no lock file beside the new database
// (its lock file is made by its first opening, as for any database). Taken
// without waiting, and tried again after a pause while another creation
// holds it, so that nothing is held while waiting. No turn when the folder
// cannot be opened: the creation then fails there with its own reason.
class CreationTurn {
public:
    explicit CreationTurn(const std::filesystem::path& folder) {
        fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0)
            return;
        const auto until = std::chrono::steady_clock::now() + kCreationWait;
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            if (error != EWOULDBLOCK) {
                // A file system without such locks: the link still keeps
                // two creations from taking one name.
                ::close(std::exchange(fd_, -1));
                return;
            }
            if (std::chrono::steady_clock::now() >= until) {
                ::close(std::exchange(fd_, -1));
                refuseCreate(folder, error);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~CreationTurn() {
        if (fd_ >= 0)
            ::close(fd_);  // closing the description lets the turn go
    }
    CreationTurn(const CreationTurn&) = delete;
    CreationTurn& operator=(const CreationTurn&) = delete;

private:
    int fd_ = -1;
};

// Removes the private files (the database and its journal) that a creation
// of `path` killed before its link left, when the process that made them
// is gone. Only for a caller that has the creations' turn in the folder.
void removeCreationLeftovers(const std::filesystem::path& path) {
    const std::string prefix = path.filename().string() + ".new-";
    std::error_code ec;
    for (std::filesystem::directory_iterator it(path.parent_path(), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::string rest = name.substr(prefix.size());
        if (rest.size() > 8 && rest.compare(rest.size() - 8, 8, "-journal") == 0)
            rest.resize(rest.size() - 8);
        if (rest.empty() || rest.size() > 9 || rest.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(rest));
        if (pid <= 0 || pid == ::getpid() || processAlive(pid))
            continue;
        std::error_code kind;
        if (it->symlink_status(kind).type() != std::filesystem::file_type::regular)
            continue;
        std::error_code gone;
        std::filesystem::remove(it->path(), gone);
    }
}

void runSql(sqlite3* db, const char* sql) {
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc != SQLITE_OK)
        throwSqlite(db, rc, sql);
}

// Reads the first bytes of an open schema through SQLite's own handle of
// the file: opening the file a second time and closing it would drop the
// locks of every connection of the process. `rollbackJournal` tells whether
// the file is in rollback-journal mode already (bytes 18 and 19 are 1; 2
// for a write-ahead log).
bool startsLikeDatabase(sqlite3* db, const char* schema, bool* rollbackJournal = nullptr) {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, schema, SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods)
        return false;
    unsigned char header[20] = {};
    if (file->pMethods->xRead(file, header, sizeof header, 0) != SQLITE_OK)
        return false;                                 // shorter than a header
    static const char magic[16] = "SQLite format 3";  // with its NUL
    if (rollbackJournal)
        *rollbackJournal = header[18] == 1 && header[19] == 1;
    return std::memcmp(header, magic, sizeof magic) == 0;
}

// A connection on `path` that has proved the file a database: its header
// first, then its catalogue, read throughout (which also rolls back a hot
// journal). `queryOnly` makes it refuse writes; `rollbackJournal` as for
// startsLikeDatabase. On a refusal the connection is closed again.
sqlite3* openConnection(const std::filesystem::path& path, bool trulyReadOnly, bool queryOnly,
                        bool* rollbackJournal) {
    const int flags = (trulyReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    sqlite3* h = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &h, flags, nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = h ? sqlite3_errmsg(h) : sqlite3_errstr(rc);
        sqlite3_close_v2(h);
        if ((rc & 0xff) == SQLITE_CANTOPEN && !std::filesystem::exists(path))
            refuseMissingFile(path);
        throw Error(jetNumberFor(rc, message), "Cannot open '" + path.string() + "': " + message);
    }
    try {
        if (!startsLikeDatabase(h, "main", rollbackJournal))
            refuseNotADatabase(path);
        sqlite3_extended_result_codes(h, 1);
        sqlite3_busy_timeout(h, kBusyTimeoutMs);
        if (queryOnly)
            runSql(h, "PRAGMA query_only = 1");
        try {
            runSql(h, "SELECT count(*) FROM sqlite_schema");
        } catch (const Error& e) {
            if (e.number() == errnum::NotADatabase)
                refuseNotADatabase(path);
            throw;
        }
    } catch (...) {
        sqlite3_close_v2(h);
        throw;
    }
    return h;
}

// ------------------------------------------------ registered functions

struct FunctionList {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const TextFunction>> byName;
};

FunctionList& functions() {
    static FunctionList list;
    return list;
}

using SharedFunction = std::shared_ptr<const TextFunction>;

void callTextFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto& fn = *static_cast<const SharedFunction*>(sqlite3_user_data(ctx));
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int n = sqlite3_value_bytes(argv[0]);
    try {
        const std::string out = (*fn)(std::string_view(text ? text : "", std::size_t(n)));
        sqlite3_result_text(ctx, out.data(), int(out.size()), SQLITE_TRANSIENT);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

void releaseTextFunction(void* p) {
    delete static_cast<SharedFunction*>(p);
}

void installFunctions(sqlite3* db) {
    auto& list = functions();
    std::lock_guard<std::mutex> guard(list.mutex);
    for (const auto& [name, fn] : list.byName) {
        // The connection keeps its own reference, released with it (or by
        // SQLite when the registration fails), so a later registration under
        // the same name cannot pull the function from under it.
        const int rc = sqlite3_create_function_v2(db, name.c_str(), 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                                  new SharedFunction(fn), callTextFunction, nullptr, nullptr,
                                                  releaseTextFunction);
        if (rc != SQLITE_OK)
            throwSqlite(db, rc, "registering " + name);
    }
}

// ------------------------------------------------ schema cache

struct SchemaCache {
    struct Entry {
        std::int64_t version = -1;
        std::shared_ptr<const TableSchema> schema;
    };
    std::mutex mutex;
    std::map<std::string, Entry> byKey;  // "<file>\n<table in lower case>"
};

SchemaCache& schemaCache() {
    static SchemaCache cache;
    return cache;
}

// The file's identity as well as its name: a file replaced under the same
// name by one with another schema must not meet the old one's entry.
std::string schemaKey(const std::filesystem::path& file, const std::string& identity,
                      std::string_view table) {
    std::string key = file.string();
    key += '\n';
    key += identity;
    key += '\n';
    for (char c : table)
        key += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    return key;
}

// A name the column changes accept: quoting makes any other safe, but work
// tables never need a quote or a NUL, so their appearance means a fault.
std::string columnChangeName(std::string_view name) {
    if (name.empty() || name.find('"') != std::string_view::npos || name.find('\0') != std::string_view::npos)
        refuseMissingName("table or column without a double quote");
    return quoteIdentifier(name);
}

std::string checkedColumnType(std::string_view type) {
    bool open = false, closed = false;
    for (char c : type) {
        const bool word =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ';
        if (c == '(' && !open)
            open = true;
        else if (c == ')' && open && !closed)
            closed = true;
        else if (!word || closed)
            refuseColumnType(type);
    }
    if (type.empty() || open != closed)
        refuseColumnType(type);
    return std::string(type);
}

}  // namespace

void registerTextFunction(std::string_view name, TextFunction function) {
    if (!isIdentifier(name))
        refuseMissingName("function with a plain identifier as its name");
    auto& list = functions();
    std::lock_guard<std::mutex> guard(list.mutex);
    list.byName[std::string(name)] = std::make_shared<const TextFunction>(std::move(function));
}

void checkOpensAsDatabase(const std::filesystem::path& file) {
    const std::filesystem::path path = std::filesystem::absolute(file);
    checkDatabaseFile(path);
    const bool canWrite = isWritable(path) && isWritable(path.parent_path());
    sqlite3_close_v2(openConnection(path, !canWrite, canWrite, nullptr));
}

namespace {

bool entryExists(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(p, ec));
}

// The lock file of `file` when this call made it: removed while the lock
// is held (`held`), or, once the file went away, while it can be had.
class OwnLockFile {
public:
    explicit OwnLockFile(const std::filesystem::path& file)
        : file_(file), lockFile_(FileLock::lockFileFor(file)), made_(!entryExists(lockFile_)) {}
    void removeHeld() {
        std::error_code ec;
        if (made_)
            std::filesystem::remove(lockFile_, ec);
        made_ = false;
    }
    void removeIfFree() {
        if (!made_)
            return;
        try {
            FileLock free(file_, FileLock::Mode::Exclusive, false);
            removeHeld();
        } catch (const Error&) {
            made_ = false;  // another opener has it now: it is theirs too
        }
    }

private:
    std::filesystem::path file_, lockFile_;
    bool made_;
};

}  // namespace

bool withSettledFile(const std::filesystem::path& file, const std::function<void()>& whileHeld) {
    const std::filesystem::path path = std::filesystem::absolute(file);
    if (!entryExists(path))
        return false;
    OwnLockFile ownLockFile(path);
    // The order, and why:
    // 1. The lock file first (inside the opening): every opener of ours
    //    holds it, so none has the file open from here on.
    // 2. SQLite opens the file and reads it: a hot journal is rolled back
    //    here, beside its database, while the super-journal its killed
    //    commit wrote is still where the journal names it. Moved apart,
    //    the journal would outlive the super-journal (removed as orphaned
    //    once its journals are gone from the folder) and then be taken for
    //    a finished commit: half of one applied, or torn pages.
    // 3. BEGIN EXCLUSIVE: SQLite's own lock waits out the readers and
    //    writers of other tools, which take no lock file. It writes
    //    nothing, so there is no journal of ours to follow the old path.
    // 4. The move, while both are held. A connection that had the file
    //    open before keeps the moved file: it reads only once we let go,
    //    and SQLite refuses it any write to a file renamed under it. A new
    //    opener finds no file at the old name. Let go first, and a reader
    //    could take the file between the two steps, or a writer leave a
    //    hot journal at the old name that no longer belongs to anything.
    // 5. The lock file this call made is removed while still held, then the
    //    empty transaction ends and the connection closes on the moved
    //    file (rename keeps every descriptor, so SQLite's POSIX locks hold
    //    until then).
    std::shared_ptr<Database> db;
    FileLock plainLock;
    bool plainHeld = false;
    try {
        const bool canWrite = isWritable(path) && isWritable(path.parent_path());
        db = Database::open(path, {.exclusive = true, .readOnly = !canWrite});
    } catch (const Error& e) {
        if (!entryExists(path)) {
            ownLockFile.removeIfFree();
            return false;
        }
        if (e.number() != errnum::NotADatabase) {
            ownLockFile.removeIfFree();
            throw;
        }
    }
    try {
        if (db) {
            sqlite3* h = db->handle();
            sqlite3_busy_timeout(h, 0);  // the caller waits, and shows it
            // A file we may not write can only be held shared: enough to
            // wait out a writer, and nobody can change it meanwhile.
            runSql(h, db->readOnly() ? "BEGIN; SELECT count(*) FROM sqlite_schema" : "BEGIN EXCLUSIVE");
        } else {
            plainLock = FileLock(path, FileLock::Mode::Exclusive, false);
            plainHeld = true;
        }
        // Nobody has the file open: a super-journal named after it that no
        // journal names is a killed commit's leftover.
        removeOrphanSuperJournals(path);
        if (!entryExists(path)) {
            ownLockFile.removeHeld();
            return false;
        }
        whileHeld();
    } catch (...) {
        if (db || plainHeld)
            ownLockFile.removeHeld();
        else
            ownLockFile.removeIfFree();
        throw;
    }
    ownLockFile.removeHeld();
    if (db)
        db->close();
    return true;
}

void checkDatabaseFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        refuseMissingFile(file);
    if (std::filesystem::is_directory(file, ec))
        refuseFolderAsDatabase(file);
    // A pipe, socket or device at the name would hold the engine's first
    // read for good (a pipe waits for a writer that never comes).
    if (!std::filesystem::is_regular_file(file, ec))
        refuseSpecialFileAsDatabase(file);
    // A file we may not read is not a read-only database: say what stands
    // in the way before the write checks would call it read-only.
    if (::access(file.c_str(), R_OK) != 0)
        refuseUnreadableFile(file, errno);
}

Database::Database(std::filesystem::path path, OpenOptions options)
    : path_(std::move(path)), options_(options) {}

std::shared_ptr<Database> Database::open(const std::filesystem::path& file, OpenOptions options) {
    const std::filesystem::path path = std::filesystem::absolute(file);
    checkDatabaseFile(path);
    const bool canWrite = isWritable(path) && isWritable(path.parent_path());
    if (!options.readOnly) {
        if (!isWritable(path))
            refuseReadOnlyFile(path);
        if (!isWritable(path.parent_path()))
            refuseReadOnlyFolder(path);
    }

    std::shared_ptr<Database> db(new Database(path, options));
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        db->fileIdentity_ = std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
    db->lock_ = FileLock(path, options.exclusive ? FileLock::Mode::Exclusive : FileLock::Mode::Shared,
                         options.readOnly);

    // A read-only opening of a file we may write opens it read-write and
    // refuses writes itself: SQLite can then roll back a hot journal a
    // crashed writer left, which a read-only connection cannot.
    const bool trulyReadOnly = options.readOnly && !canWrite;
    bool rollbackJournal = false;
    sqlite3* h = openConnection(path, trulyReadOnly, options.readOnly && !trulyReadOnly, &rollbackJournal);
    db->db_ = h;
    runSql(h, "PRAGMA foreign_keys = ON");
    // DELETE is a new connection's journal mode; only a file left in
    // write-ahead-log mode needs telling.
    if (!options.readOnly && !rollbackJournal)
        runSql(h, "PRAGMA journal_mode = DELETE");
    try {
        installFunctions(h);
        registerColumnRulesFunction(h);
    } catch (...) {
        db->close();
        throw;
    }
    return db;
}

void Database::createEmpty(const std::filesystem::path& file, std::string_view schemaSql) {
    const std::filesystem::path path = std::filesystem::absolute(file);
    std::error_code ec;
    if (std::filesystem::exists(path, ec))
        refuseDatabaseExists(path);
    // A link to nothing (a share not mounted yet) is no place for a new
    // database: refused with its reason, and kept.
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec)))
        platform::replacementTarget(path);
    if (!std::filesystem::is_directory(path.parent_path(), ec))
        refusePathNotFound(path.parent_path());

    // One creation in the folder at a time; in its turn, what a killed
    // creation left is no other creation's.
    const CreationTurn turn(path.parent_path());
    if (std::filesystem::exists(path, ec))
        refuseDatabaseExists(path);  // made by the creation we waited for
    removeCreationLeftovers(path);

    // Built under a private name no connection holds, then linked into place.
    std::filesystem::path tmp = creationName(path, ::getpid());
    std::filesystem::path journal = tmp;
    journal += "-journal";
    std::filesystem::remove(tmp, ec);
    std::filesystem::remove(journal, ec);
    sqlite3* h = nullptr;
    int rc = sqlite3_open_v2(tmp.c_str(), &h,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    try {
        if (rc != SQLITE_OK)
            throwSqlite(h, rc, "creating " + path.string());
        sqlite3_extended_result_codes(h, 1);
        runSql(h, "PRAGMA journal_mode = DELETE");
        const std::string script = "BEGIN;\n" + std::string(schemaSql) + "\n;COMMIT;";
        char* err = nullptr;
        rc = sqlite3_exec(h, script.c_str(), nullptr, nullptr, &err);
        sqlite3_free(err);
        if (rc != SQLITE_OK)
            throwSqlite(h, rc, "schema of " + path.string());
        rc = sqlite3_close(h);
        h = nullptr;
        if (rc != SQLITE_OK)
            refuseCannotOpen(path, "the new database could not be finished");
        // link() refuses an existing name, so a file made meanwhile is kept.
        if (::link(tmp.c_str(), path.c_str()) != 0)
            refuseCreate(path, errno);
        platform::replacementSteps().step(platform::ReplacementSteps::Step::Renamed, path);
        std::filesystem::remove(tmp, ec);
    } catch (...) {
        if (h) {
            sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close_v2(h);
        }
        std::filesystem::remove(tmp, ec);
        std::filesystem::remove(journal, ec);
        throw;
    }
    // SQLite flushed the file at its commit; its name lasts once the folder
    // is flushed too.
    if (!platform::syncFolder(path.parent_path()))
        throw Error(
            errnum::PathFileAccess,
            "The new database '" + path.string() +
                "' is in place, but its folder could not be flushed to disk: " + std::strerror(errno));
}

Database::~Database() {
    close();
}

void Database::close() {
    if (!db_ || lent_)
        return;
    statements_.clear();
    // Stop any statement a record set still holds, and undo an unfinished
    // transaction now rather than when the last record set goes away.
    for (sqlite3_stmt* s = sqlite3_next_stmt(db_, nullptr); s; s = sqlite3_next_stmt(db_, s))
        sqlite3_reset(s);
    if (!sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db_);
    db_ = nullptr;
    depth_ = 0;
    lock_.release();
}

sqlite3* Database::handle() const {
    if (!db_)
        refuseDatabaseClosed(path_);
    return db_;
}

Statement& Database::cached(std::string_view sql) {
    handle();
    const std::string key(sql);
    auto it = statements_.find(key);
    if (it != statements_.end())
        return it->second;
    Statement st(db_, sql);
    checkColumnRules(st);
    // Callers build their SQL from fixed fragments, so the texts are few;
    // the bound only guards against a caller that does not.
    if (statements_.size() >= kMaxCachedStatements)
        statements_.clear();
    return statements_.emplace(key, std::move(st)).first->second;
}

void Database::runCached(std::string_view sql) {
    cached(sql).execute();
}

void Database::checkColumnRules(Statement& st) {
    WriteRules rules = analyseWrite(*this, st.handle(), sqlite3_sql(st.handle()));
    st.setColumnRules(std::move(rules.bound));
    st.setRowRules(std::move(rules.set));
}

std::int64_t Database::execute(std::string_view sql, const std::vector<Value>& params) {
    Statement& st = cached(sql);
    st.bindAll(params);
    recordsAffected_ = st.execute();
    return recordsAffected_;
}

std::int64_t Database::execute(std::string_view sql, std::initializer_list<Value> params) {
    return execute(sql, std::vector<Value>(params));
}

void Database::executeScript(std::string_view sql) {
    const std::string text(sql);
    char* err = nullptr;
    const int rc = sqlite3_exec(handle(), text.c_str(), nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc != SQLITE_OK)
        throwSqlite(db_, rc, sql.substr(0, 200));
}

Statement Database::prepare(std::string_view sql) {
    Statement st(handle(), sql);
    checkColumnRules(st);
    return st;
}

TableRecordset Database::openTable(std::string_view name) {
    handle();
    return TableRecordset(shared_from_this(), name);
}

Recordset Database::openQuery(std::string_view sql, const std::vector<Value>& params, QueryOptions options) {
    handle();
    return Recordset(shared_from_this(), sql, params, options);
}

Recordset Database::openQuery(std::string_view sql, std::initializer_list<Value> params,
                              QueryOptions options) {
    return openQuery(sql, std::vector<Value>(params), options);
}

void Database::attach(const std::filesystem::path& file, std::string_view alias) {
    if (!isIdentifier(alias) || equalsNoCase(alias, "main") || equalsNoCase(alias, "temp"))
        refuseAttachAlias(alias);
    const std::filesystem::path path = std::filesystem::absolute(file);
    checkDatabaseFile(path);
    Statement st(handle(), "ATTACH DATABASE ?1 AS " + quoteIdentifier(alias));
    st.bind(1, Value(path.string()));
    st.execute();
    const std::string schema(alias);
    if (!startsLikeDatabase(db_, schema.c_str())) {
        detach(alias);
        refuseNotADatabase(path);
    }
}

void Database::detach(std::string_view alias) {
    if (!isIdentifier(alias))
        refuseAttachAlias(alias);
    Statement st(handle(), "DETACH DATABASE " + quoteIdentifier(alias));
    st.execute();
}

void Database::addColumn(std::string_view table, std::string_view column, std::string_view declaredType) {
    const std::string sql = "ALTER TABLE " + columnChangeName(table) + " ADD COLUMN " +
                            columnChangeName(column) + " " + checkedColumnType(declaredType);
    Statement(handle(), sql).execute();
}

void Database::dropColumn(std::string_view table, std::string_view column) {
    const std::string sql =
        "ALTER TABLE " + columnChangeName(table) + " DROP COLUMN " + columnChangeName(column);
    Statement(handle(), sql).execute();
}

std::int64_t Database::schemaVersion() {
    Statement& st = cached("PRAGMA schema_version");
    st.step();
    const std::int64_t v = st.column(0).intOr(0);
    st.reset();
    return v;
}

std::shared_ptr<const TableSchema> Database::tableSchema(std::string_view name) {
    const std::int64_t version = schemaVersion();
    const std::string key = schemaKey(path_, fileIdentity_, name);
    auto& cache = schemaCache();
    {
        std::lock_guard<std::mutex> guard(cache.mutex);
        auto it = cache.byKey.find(key);
        if (it != cache.byKey.end() && it->second.version == version)
            return it->second.schema;
    }
    auto schema = std::make_shared<const TableSchema>(loadTableSchema(handle(), name));
    std::lock_guard<std::mutex> guard(cache.mutex);
    cache.byKey[key] = {version, schema};
    return schema;
}

bool Database::tableExists(std::string_view name) {
    Statement& st = cached("SELECT 1 FROM sqlite_schema WHERE type IN ('table', 'view') AND "
                           "name = ?1 COLLATE NOCASE");
    st.bind(1, Value(name));
    const bool found = st.step();
    st.reset();
    return found;
}

std::vector<std::string> Database::tableNames() {
    Statement st(handle(), "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE "
                           "'sqlite\\_%' ESCAPE '\\' AND name NOT LIKE '\\_kaldu\\_%' ESCAPE '\\' "
                           "ORDER BY name");
    std::vector<std::string> names;
    while (st.step())
        names.push_back(st.column(0).rawText());
    return names;
}

std::vector<std::string> Database::fieldNames(std::string_view table) {
    if (!tableExists(table))
        refuseNoSuchTable(table);
    Statement st(handle(), "SELECT name FROM pragma_table_info(?1) ORDER BY cid");
    st.bind(1, Value(table));
    std::vector<std::string> names;
    while (st.step())
        names.push_back(st.column(0).rawText());
    return names;
}

void Database::begin() {
    if (depth_ == 0) {
        runCached(options_.readOnly ? "BEGIN" : "BEGIN IMMEDIATE");
        ++transactionSerial_;
    } else {
        runCached("SAVEPOINT kaldu_level" + std::to_string(depth_));
    }
    ++depth_;
}

void Database::commitLevel() {
    const int level = depth_ - 1;
    if (level == 0)
        runCached("COMMIT");
    else
        runCached("RELEASE kaldu_level" + std::to_string(level));
    depth_ = level;
}

void Database::rollbackLevel() noexcept {
    if (!db_ || depth_ == 0)
        return;
    const int level = depth_ - 1;
    if (level == 0) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    } else {
        const std::string sp = "kaldu_level" + std::to_string(level);
        sqlite3_exec(db_, ("ROLLBACK TO " + sp + "; RELEASE " + sp).c_str(), nullptr, nullptr, nullptr);
    }
    depth_ = level;
}

}  // namespace kaldu::storage

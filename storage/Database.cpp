// Opening, closing and running SQL on a database file; attaching others;
// the transaction levels behind Transaction.
#include "storage/Database.h"

#include "platform/Error.h"
#include "storage/SqliteError.h"
#include "storage/Statement.h"
#include "storage/Transaction.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kaldu::storage {

namespace {

constexpr int kBusyTimeoutMs = 5000;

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

void runSql(sqlite3* db, const char* sql) {
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc != SQLITE_OK)
        throwSqlite(db, rc, sql);
}

}  // namespace

void checkDatabaseFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        throw Error(errnum::CannotFindFile, "Could not find file '" + file.string() + "'");
    if (std::filesystem::is_directory(file, ec))
        throw Error(errnum::CannotOpenFile, "'" + file.string() + "' is a folder, not a database");
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw Error(errnum::CannotOpenFile,
                    "Cannot open the file '" + file.string() + "': " + std::strerror(errno));
    char header[16] = {};
    const ssize_t n = ::read(fd, header, sizeof header);
    ::close(fd);
    static const char magic[16] = "SQLite format 3";  // with its NUL
    if (n != ssize_t(sizeof header) || std::memcmp(header, magic, sizeof magic) != 0)
        throw Error(errnum::NotADatabase, "Unrecognized database format '" + file.string() + "'");
}

Database::Database(std::filesystem::path path, OpenOptions options)
    : path_(std::move(path)), options_(options) {}

std::shared_ptr<Database> Database::open(const std::filesystem::path& file, OpenOptions options) {
    const std::filesystem::path path = std::filesystem::absolute(file);
    checkDatabaseFile(path);
    if (!options.readOnly) {
        if (!isWritable(path))
            throw Error(errnum::CannotOpenFile,
                        "The database '" + path.string() + "' is read-only; it can only be opened read-only");
        if (!isWritable(path.parent_path()))
            throw Error(errnum::CannotOpenFile, "The folder of '" + path.string() +
                                                    "' is read-only; the database can only be opened "
                                                    "read-only");
    }

    std::shared_ptr<Database> db(new Database(path, options));
    db->lock_ = FileLock(path, options.exclusive ? FileLock::Mode::Exclusive : FileLock::Mode::Shared,
                         options.readOnly);

    const int flags = (options.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    sqlite3* h = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &h, flags, nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = h ? sqlite3_errmsg(h) : sqlite3_errstr(rc);
        sqlite3_close_v2(h);
        throw Error(jetNumberFor(rc, message), "Cannot open '" + path.string() + "': " + message);
    }
    db->db_ = h;
    sqlite3_extended_result_codes(h, 1);
    sqlite3_busy_timeout(h, kBusyTimeoutMs);
    // Reading the catalogue proves the file is a database throughout.
    runSql(h, "SELECT count(*) FROM sqlite_schema");
    runSql(h, "PRAGMA foreign_keys = ON");
    if (!options.readOnly)
        runSql(h, "PRAGMA journal_mode = DELETE");
    return db;
}

void Database::createEmpty(const std::filesystem::path& file, std::string_view schemaSql) {
    const std::filesystem::path path = std::filesystem::absolute(file);
    std::error_code ec;
    if (std::filesystem::exists(path, ec))
        throw Error(errnum::DatabaseExists, "Database '" + path.string() + "' already exists");
    if (!std::filesystem::is_directory(path.parent_path(), ec))
        throw Error(errnum::PathNotFound, "Path not found: " + path.parent_path().string());

    std::filesystem::path tmp = path;
    tmp += ".new-" + std::to_string(::getpid());
    std::filesystem::remove(tmp, ec);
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
            throw Error(errnum::GenericDbError, "Cannot finish " + path.string());
        // link() refuses an existing name, so a file made meanwhile is kept.
        if (::link(tmp.c_str(), path.c_str()) != 0) {
            const int e = errno;
            throw Error(e == EEXIST ? errnum::DatabaseExists : errnum::PathFileAccess,
                        "Cannot create '" + path.string() + "': " + std::strerror(e));
        }
        std::filesystem::remove(tmp, ec);
    } catch (...) {
        if (h) {
            sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close_v2(h);
        }
        std::filesystem::remove(tmp, ec);
        std::filesystem::path journal = tmp;
        journal += "-journal";
        std::filesystem::remove(journal, ec);
        throw;
    }
}

Database::~Database() {
    close();
}

void Database::close() {
    if (!db_)
        return;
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
        throw Error(errnum::ObjectInvalid, "The database '" + path_.string() + "' is closed");
    return db_;
}

std::int64_t Database::execute(std::string_view sql, const std::vector<Value>& params) {
    Statement st(handle(), sql);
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
    return Statement(handle(), sql);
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
        throw Error(errnum::InvalidArgument, "'" + std::string(alias) + "' cannot name an attached database");
    const std::filesystem::path path = std::filesystem::absolute(file);
    checkDatabaseFile(path);
    Statement st(handle(), "ATTACH DATABASE ?1 AS " + quoteIdentifier(alias));
    st.bind(1, Value(path.string()));
    st.execute();
}

void Database::detach(std::string_view alias) {
    if (!isIdentifier(alias))
        throw Error(errnum::InvalidArgument, "'" + std::string(alias) + "' cannot name an attached database");
    Statement st(handle(), "DETACH DATABASE " + quoteIdentifier(alias));
    st.execute();
}

bool Database::tableExists(std::string_view name) {
    Statement st(handle(), "SELECT 1 FROM sqlite_schema WHERE type IN ('table', 'view') AND "
                           "name = ?1 COLLATE NOCASE");
    st.bind(1, Value(name));
    return st.step();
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
        throw Error(errnum::NoSuchTable,
                    "The database engine cannot find the input table '" + std::string(table) + "'");
    Statement st(handle(), "SELECT name FROM pragma_table_info(?1) ORDER BY cid");
    st.bind(1, Value(table));
    std::vector<std::string> names;
    while (st.step())
        names.push_back(st.column(0).rawText());
    return names;
}

void Database::begin() {
    if (depth_ == 0)
        runSql(handle(), options_.readOnly ? "BEGIN" : "BEGIN IMMEDIATE");
    else
        runSql(handle(), ("SAVEPOINT kaldu_level" + std::to_string(depth_)).c_str());
    ++depth_;
}

void Database::commitLevel() {
    const int level = depth_ - 1;
    if (level == 0)
        runSql(handle(), "COMMIT");
    else
        runSql(handle(), ("RELEASE kaldu_level" + std::to_string(level)).c_str());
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

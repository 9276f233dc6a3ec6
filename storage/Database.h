// A database file opened the way DAO opens a Jet database, over SQLite.
//
// Opening never creates a file: a missing file is 3024, a file that is no
// SQLite database 3343 (and is not touched), a read-only file opened for
// writing 3051, a file held exclusively by another opener (or an exclusive
// opening of a file others hold) 3045. The only way to make a database file
// is createEmpty(), used to build the empty templates from their schemas.
//
// Each connection runs with journal_mode=DELETE (a database stays a single
// file, since the system copies database files whole), foreign keys on, a
// busy timeout, and every text function registered with
// registerTextFunction(). Values are always bound, never spliced into SQL
// text.
//
// Several processes share these files, and SQLite's locks are POSIX locks,
// owned by the process: closing any descriptor of a database file drops the
// locks every connection of the process holds on it. So nothing here opens
// a database file except through SQLite: the header is checked through the
// connection's own file handle, and whole-file work belongs to paths no
// connection holds.
//
// A read-only opening of a writable file opens it read-write and refuses
// writes (query_only, 3027), so that a hot journal left by a crash is
// rolled back by the first read instead of failing it; only a file the
// process cannot write is opened truly read-only.
//
// Statements run through execute() are prepared once per connection and
// kept by their SQL text. Statements that write rows (execute() and
// prepare()) get Jet's column rules: text longer than a column's declared
// size is refused (3163), text a numeric column cannot take as a number is
// refused (3421). For INSERT ... VALUES and UPDATE ... SET whose values are
// parameters or literals, the rules are checked in C++ as each value is
// bound; any other writing form has the rows it writes checked as it runs,
// inside a savepoint (see ColumnRules.cpp). Table schemas are read once per file and
// schema version and shared by the process.
//
// Saved action queries live in the table _kaldu_queries(name, sql); field,
// table and database properties in _kaldu_field_props("table", field,
// property, value), with "" for the field of a table property and for both
// of a database property. Both tables are created on first write.
#pragma once

#include "storage/FileLock.h"
#include "storage/Recordset.h"
#include "storage/TableRecordset.h"
#include "storage/Value.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;

namespace kaldu::storage {

// A scalar SQL function of one text argument: Null in gives Null out,
// anything else reaches it as text.
using TextFunction = std::function<std::string(std::string_view)>;

// Adds (or replaces) a function available on every connection opened from
// now on, for the whole process. Names are plain identifiers.
void registerTextFunction(std::string_view name, TextFunction function);

struct OpenOptions {
    bool exclusive = false;
    bool readOnly = false;
};

class Database : public std::enable_shared_from_this<Database> {
public:
    static std::shared_ptr<Database> open(const std::filesystem::path& file, OpenOptions options = {});
    // Makes a new database file holding `schemaSql` (several statements).
    // Refuses an existing file (3204) and a missing folder (76). The file
    // appears complete or not at all, and lasts once this returns (its
    // folder flushed after the link). One creation in a folder at a time:
    // a second of the same name waits for the first, then finds the file
    // made (3204). In that turn, the private files of a creation killed before its link
    // ("<file>.new-<pid>" and its journal, the process gone) are removed.
    static void createEmpty(const std::filesystem::path& file, std::string_view schemaSql);

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void close();  // rolls back an open transaction; record sets become invalid (3420)
    // A connection lent to several users for one unit of work: while lent,
    // their close() leaves it open (the transaction of the unit goes on);
    // the lender closes it when the unit ends.
    void setLent(bool lent) noexcept { lent_ = lent; }
    bool lent() const noexcept { return lent_; }
    bool isOpen() const noexcept { return db_ != nullptr; }
    const std::filesystem::path& path() const noexcept { return path_; }
    bool readOnly() const noexcept { return options_.readOnly; }
    bool exclusive() const noexcept { return options_.exclusive; }
    sqlite3* handle() const;  // 3420 when closed

    // One SQL statement with bound parameters ("?", "?1", ":name" by
    // position); gives the number of rows it changed.
    std::int64_t execute(std::string_view sql, const std::vector<Value>& params = {});
    std::int64_t execute(std::string_view sql, std::initializer_list<Value> params);
    std::int64_t recordsAffected() const noexcept { return recordsAffected_; }
    // Several statements without parameters (schema work; no column rules).
    void executeScript(std::string_view sql);
    // A statement to run many times (loaders): prepare once, bind, execute.
    // A statement that writes rows checks the column rules as values are
    // bound.
    Statement prepare(std::string_view sql);

    TableRecordset openTable(std::string_view name);
    Recordset openQuery(std::string_view sql, const std::vector<Value>& params = {},
                        QueryOptions options = {});
    Recordset openQuery(std::string_view sql, std::initializer_list<Value> params, QueryOptions options = {});

    // Another database file under an alias, for statements across files.
    // The file name is bound, the alias must be a plain identifier. The file
    // must exist and be a database, as for open().
    void attach(const std::filesystem::path& file, std::string_view alias);
    void detach(std::string_view alias);

    // Saved action queries.
    void saveQuery(std::string_view name, std::string_view sql);
    std::string savedQuery(std::string_view name);  // 3265 when absent
    bool hasSavedQuery(std::string_view name);
    std::vector<std::string> savedQueryNames();
    void deleteSavedQuery(std::string_view name);
    std::int64_t executeSaved(std::string_view name, const std::vector<Value>& params = {});

    // Properties. A missing property is 3270; a missing table 3078, a
    // missing field 3265.
    Value fieldProperty(std::string_view table, std::string_view field, std::string_view property);
    void setFieldProperty(std::string_view table, std::string_view field, std::string_view property,
                          const Value& value);
    Value tableProperty(std::string_view table, std::string_view property);
    void setTableProperty(std::string_view table, std::string_view property, const Value& value);
    Value databaseProperty(std::string_view property);
    void setDatabaseProperty(std::string_view property, const Value& value);

    // Work-table column changes. Names are quoted here; a name with a
    // double quote or a NUL, or an empty one, is refused (3001), and so is a
    // declared type that is not letters, digits, blanks and one "(n)".
    void addColumn(std::string_view table, std::string_view column, std::string_view declaredType);
    void dropColumn(std::string_view table, std::string_view column);

    // The schema of a table of the main database (3078 when absent), shared
    // by every connection of the process to this file until the file's
    // schema changes.
    std::shared_ptr<const TableSchema> tableSchema(std::string_view name);

    bool tableExists(std::string_view name);                      // tables and views, without regard to case
    std::vector<std::string> tableNames();                        // user tables, without the _kaldu_ ones
    std::vector<std::string> fieldNames(std::string_view table);  // 3078 when absent

    // Transactions are taken through Transaction (Transaction.h).
    int transactionDepth() const noexcept { return depth_; }
    // Changes whenever an outermost transaction begins: a value reserved
    // inside one transaction stays valid while this is unchanged.
    std::uint64_t transactionSerial() const noexcept { return transactionSerial_; }

private:
    bool lent_ = false;
    friend class Transaction;
    Database(std::filesystem::path path, OpenOptions options);
    void begin();
    void commitLevel();
    void rollbackLevel() noexcept;
    Value property(std::string_view table, std::string_view field, std::string_view property);
    Statement& cached(std::string_view sql);
    void runCached(std::string_view sql);
    void checkColumnRules(Statement& st);
    std::int64_t schemaVersion();
    void setProperty(std::string_view table, std::string_view field, std::string_view property,
                     const Value& value);
    // Drops what this connection keeps of a table's column rules (the
    // rules of execute()'s statements and the fallback triggers).
    void forgetColumnRules(std::string_view table);

    sqlite3* db_ = nullptr;
    std::filesystem::path path_;
    std::string fileIdentity_;  // device and inode when opened, for the schema cache
    OpenOptions options_;
    FileLock lock_;
    std::unordered_map<std::string, Statement> statements_;  // execute()'s, by SQL text
    std::int64_t recordsAffected_ = 0;
    int depth_ = 0;
    std::uint64_t transactionSerial_ = 0;
};

// Checks that `file` exists and is no folder, without opening it: 3024 when
// missing. Whether it is a database is seen once SQLite has it open.
void checkDatabaseFile(const std::filesystem::path& file);

// Checks that `file` opens as a database, refused as open() refuses it
// (3024, a folder, 3343, ...), without holding it: no lock file is made, so
// a command may look before it changes anything. A hot journal is rolled
// back, as by any opening.
void checkOpensAsDatabase(const std::filesystem::path& file);

// Runs `whileHeld` (a move of the file to another folder) while `file` is
// settled and nobody else has it: a database is opened through SQLite
// under its exclusive lock file, so that a hot journal is rolled back where
// it belongs (its super-journal read where the killed commit left it), and
// then held in an exclusive SQLite transaction, so that a reader of any
// tool (SQLite's own SHARED lock) is waited for too; its journal is never
// a file of its own. Orphaned super-journals of the database go. Any other
// file is held under its exclusive lock file alone. A lock file this call
// made is removed before the hold ends: it leaves none that only it made.
// Gives false, running nothing, when the file is not there (it went away
// meanwhile). Never waits: a holder is 3045 (the lock file) or 3260
// (SQLite's lock), for a caller that waits and tries again; a database
// whose journal cannot be rolled back fails as its opening fails.
bool withSettledFile(const std::filesystem::path& file, const std::function<void()>& whileHeld);

}  // namespace kaldu::storage

// A database file opened the way DAO opens a Jet database, over SQLite.
//
// Opening never creates a file: a missing file is 3024, a file that is no
// SQLite database 3343 (and is not touched), a read-only file opened for
// writing 3051, a file held exclusively by another opener (or an exclusive
// opening of a file others hold) 3045. The only way to make a database file
// is createEmpty(), used to build the empty templates from their schemas.
//
// Each connection runs with journal_mode=DELETE (a database stays a single
// file, since the system copies database files whole), foreign keys on, and
// a busy timeout. Values are always bound, never spliced into SQL text.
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
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace kaldu::storage {

struct OpenOptions {
    bool exclusive = false;
    bool readOnly = false;
};

class Database : public std::enable_shared_from_this<Database> {
public:
    static std::shared_ptr<Database> open(const std::filesystem::path& file, OpenOptions options = {});
    // Makes a new database file holding `schemaSql` (several statements).
    // Refuses an existing file (3204) and a missing folder (76). The file
    // appears complete or not at all.
    static void createEmpty(const std::filesystem::path& file, std::string_view schemaSql);

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void close();  // rolls back an open transaction; record sets become invalid (3420)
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
    // Several statements without parameters (schema work).
    void executeScript(std::string_view sql);
    // A statement to run many times (loaders): prepare once, bind, execute.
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

    bool tableExists(std::string_view name);                      // tables and views, without regard to case
    std::vector<std::string> tableNames();                        // user tables, without the _kaldu_ ones
    std::vector<std::string> fieldNames(std::string_view table);  // 3078 when absent

    // Makes this connection refuse, in every statement it runs on `table`,
    // text longer than a column's declared size (3163) and text in a
    // numeric column (3421), as the record sets do. For loaders that write
    // through execute(); lasts as long as the connection.
    void enforceColumnRules(std::string_view table);

    // Transactions are taken through Transaction (Transaction.h).
    int transactionDepth() const noexcept { return depth_; }

private:
    friend class Transaction;
    Database(std::filesystem::path path, OpenOptions options);
    void begin();
    void commitLevel();
    void rollbackLevel() noexcept;
    Value property(std::string_view table, std::string_view field, std::string_view property);
    void setProperty(std::string_view table, std::string_view field, std::string_view property,
                     const Value& value);

    sqlite3* db_ = nullptr;
    std::filesystem::path path_;
    OpenOptions options_;
    FileLock lock_;
    std::int64_t recordsAffected_ = 0;
    int depth_ = 0;
};

// Checks that `file` exists and starts like an SQLite database, reading it
// only: 3024 when missing, 3343 when it is something else.
void checkDatabaseFile(const std::filesystem::path& file);

}  // namespace kaldu::storage

// Database copies through the backup API and their rename into place.
#include "storage/DatabaseCopy.h"

#include "platform/Error.h"
#include "platform/ReplacementFile.h"
#include "platform/TextCase.h"
#include "storage/ColumnRules.h"
#include "storage/Database.h"
#include "storage/FileLock.h"
#include "storage/Refusals.h"
#include "storage/SqliteError.h"
#include "storage/Statement.h"
#include "storage/TableSchema.h"
#include "storage/Transaction.h"

#include <cerrno>
#include <future>
#include <sqlite3.h>
#include <string>
#include <system_error>
#include <vector>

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

void removePrivateDatabase(const fs::path& file) {
    removeQuietly(file);
    removeQuietly(withSuffix(file, "-journal"));
    removeQuietly(FileLock::lockFileFor(file));
}

void replaceDatabaseFile(const fs::path& replacement, const fs::path& target) {
    const fs::path to = fs::absolute(target);
    // Put in place as every file is: through a link, onto the file it
    // names; a dangling link, a link out of the root, a folder or a
    // read-only file refused (75) and left as it is.
    const fs::path into = platform::replacementTarget(to);
    std::error_code ec;
    // SQLite keeps a journal beside the file a link names.
    if (fs::exists(withSuffix(into, "-journal"), ec)) {
        // A writer died: roll its journal back into the old file now.
        try {
            Database::open(to)->close();
        } catch (const Error& e) {
            if (e.number() == errnum::DatabaseLocked)
                throw;
        }
    }
    FileLock nobodyElse(to, FileLock::Mode::Exclusive, false);
    removeQuietly(withSuffix(into, "-journal"));
    fs::rename(replacement, into, ec);
    if (ec)
        throw Error(errnum::PathFileAccess,
                    "Cannot put the new database in place as '" + to.string() + "': " + ec.message());
    platform::replacementSteps().step(platform::ReplacementSteps::Step::Renamed, into);
    // SQLite flushed the file at its last commit; the new name lasts once
    // the folder is flushed too, before whatever the caller commits next.
    if (!platform::syncFolder(into.parent_path()))
        throw Error(errnum::PathFileAccess, "The new database is in place as '" + to.string() +
                                                "', but its folder could not be flushed to disk: " +
                                                std::error_code(errno, std::generic_category()).message());
}

namespace {

struct SourceColumn {
    std::string name, declaredType;
};

std::vector<SourceColumn> sourceColumns(Database& db, std::string_view from, std::string_view table) {
    std::vector<SourceColumn> columns;
    Statement st(db.handle(), "SELECT name, type FROM pragma_table_info(?1, ?2) ORDER BY cid");
    st.bind(1, Value(std::string(table)));
    st.bind(2, Value(std::string(from)));
    while (st.step())
        columns.push_back({st.column(0).textOr(), st.column(1).textOr()});
    return columns;
}

// Whether every source row passes the main table's rules, seen in one
// pass through kaldu_column_rules. A row that does not is refused here as
// the rules refuse it. Only for tables declared alike, whose stored types
// are then the same on both sides.
bool rulesHoldForAll(const TableSchema& schema, Database& db, const std::string& source) {
    // SQLite passes at most 127 arguments to a function.
    constexpr std::size_t kColumnsPerCall = 100;
    std::string conditions;
    std::vector<std::string> specs;
    std::vector<const ColumnInfo*> group;
    std::string arguments;
    auto closeGroup = [&] {
        if (group.empty())
            return;
        specs.push_back(columnRulesSpec(group));
        conditions += std::string(conditions.empty() ? "" : " OR ") + "kaldu_column_rules(?" +
                      std::to_string(specs.size()) + arguments + ") IS NOT NULL";
        group.clear();
        arguments.clear();
    };
    for (const auto& c : schema.columns) {
        if (!hasRule(c))
            continue;
        group.push_back(&c);
        arguments += ", " + quoteIdentifier(c.name);
        if (group.size() == kColumnsPerCall)
            closeGroup();
    }
    closeGroup();
    if (conditions.empty())
        return true;
    Statement st(db.handle(), "SELECT * FROM " + source + " WHERE " + conditions + " LIMIT 1");
    for (std::size_t i = 0; i < specs.size(); ++i)
        st.bind(int(i) + 1, Value(specs[i]));
    if (!st.step())
        return true;
    for (std::size_t i = 0; i < schema.columns.size(); ++i)
        checkColumnValue(schema.columns[i], st.column(int(i)));
    return false;  // a value the scan saw and the rules take: checked row by row
}

// The file of the attached database `alias`; "" for one in memory or
// temporary.
std::string sourceFile(Database& db, std::string_view alias) {
    Statement st(db.handle(), "SELECT file FROM pragma_database_list WHERE name = ?1");
    st.bind(1, Value(std::string(alias)));
    return st.step() ? st.column(0).textOr() : std::string();
}

}  // namespace

std::int64_t copyTableRows(Database& db, std::string_view from, std::string_view table) {
    const auto schema = db.tableSchema(table);
    const auto columns = sourceColumns(db, from, table);
    if (columns.empty())
        refuseNoSuchTable(table);
    const std::string target = "main." + quoteIdentifier(schema->name);
    const std::string source = quoteIdentifier(from) + "." + quoteIdentifier(table);

    bool alike = columns.size() == schema->columns.size();
    std::string list;
    for (std::size_t i = 0; i < schema->columns.size(); ++i) {
        const auto& c = schema->columns[i];
        if (alike && !(platform::equalsNoCase(columns[i].name, c.name) &&
                       platform::equalsNoCase(columns[i].declaredType, c.declaredType)))
            alike = false;
        for (const auto& s : columns) {
            if (platform::equalsNoCase(s.name, c.name)) {
                list += (list.empty() ? "" : ", ") + quoteIdentifier(c.name);
                break;
            }
        }
    }
    if (list.empty())
        return 0;
    if (!alike)
        return db.execute("INSERT INTO " + target + " (" + list + ") SELECT " + list + " FROM " + source);
    const std::string checked =
        "INSERT INTO " + target + " (" + list + ") SELECT " + list + " FROM " + source;
    const std::string whole = "INSERT INTO " + target + " SELECT * FROM " + source;
    // The pass over the source runs on a connection of its own beside the
    // copy, which waits for it before it is kept. The source cannot change
    // in between: this connection holds it shared from its first read
    // until its transaction ends, so no writer can commit meanwhile (a
    // writer already waiting to commit makes the pass wait, or fail busy
    // with the copy undone).
    std::shared_ptr<Database> scanner;
    if (const std::string file = sourceFile(db, from); !file.empty()) {
        try {
            scanner = Database::open(file, {.readOnly = true});
        } catch (const Error&) {
            // Not openable a second time: the pass runs here, before the copy.
        }
    }
    if (!scanner) {
        if (!rulesHoldForAll(*schema, db, source))
            return db.execute(checked);
        // The rules hold for every row: SQLite's own copy of whole records.
        return Statement(db.handle(), whole).execute();
    }
    // The source is read here first, so that it is held before the pass begins.
    Transaction set(db);
    Statement(db.handle(), "SELECT 1 FROM " + source + " LIMIT 1").step();
    auto pass = std::async(std::launch::async, [&] {
        return rulesHoldForAll(*schema, *scanner, "main." + quoteIdentifier(table));
    });
    std::int64_t rows = 0;
    try {
        rows = Statement(db.handle(), whole).execute();
    } catch (...) {
        pass.wait();
        throw;
    }
    const bool hold = pass.get();  // a row the rules refuse is thrown here, the copy undone
    if (hold) {
        set.commit();
        return rows;
    }
    set.rollback();
    return db.execute(checked);
}

std::vector<std::string> addMissingTables(Database& db, const fs::path& model) {
    constexpr const char* kModello = "kaldu_modello";
    db.attach(model, kModello);
    std::vector<std::string> made;
    try {
        Transaction t(db);
        std::vector<std::string> nomi;
        for (auto rs = db.openQuery("SELECT name FROM kaldu_modello.sqlite_schema WHERE type = 'table' AND "
                                    "name NOT LIKE 'sqlite\\_%' ESCAPE '\\' AND name NOT LIKE "
                                    "'\\_kaldu\\_%' ESCAPE '\\' ORDER BY rowid");
             !rs.eof(); rs.moveNext())
            nomi.push_back(rs.field(0).toText());
        const bool proprieta =
            db.openQuery("SELECT (SELECT count(*) FROM kaldu_modello.sqlite_schema WHERE name = "
                         "'_kaldu_field_props') * (SELECT count(*) FROM main.sqlite_schema WHERE name = "
                         "'_kaldu_field_props')")
                .field(0)
                .toInt() > 0;
        for (const auto& nome : nomi) {
            if (db.tableExists(nome))
                continue;
            // The model's own definitions, table first, then its indexes.
            std::vector<std::string> definizioni;
            for (auto rs =
                     db.openQuery("SELECT sql FROM kaldu_modello.sqlite_schema WHERE tbl_name = ?1 "
                                  "AND type IN ('table', 'index') AND sql IS NOT NULL ORDER BY type DESC",
                                  {Value(nome)});
                 !rs.eof(); rs.moveNext())
                definizioni.push_back(rs.field(0).toText());
            for (const auto& sql : definizioni)
                db.execute(sql);
            if (proprieta)
                db.execute("INSERT OR IGNORE INTO main._kaldu_field_props SELECT * FROM "
                           "kaldu_modello._kaldu_field_props WHERE \"table\" = ?1 COLLATE NOCASE",
                           {Value(nome)});
            made.push_back(nome);
        }
        t.commit();
    } catch (...) {
        db.detach(kModello);
        throw;
    }
    db.detach(kModello);
    return made;
}

}  // namespace kaldu::storage

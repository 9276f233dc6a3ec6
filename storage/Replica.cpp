// Replica sets: change capture, replica files and synchronisation (the
// invariants are in Replica.h).
#include "storage/Replica.h"

#include "platform/Error.h"
#include "storage/Database.h"
#include "storage/DatabaseCopy.h"
#include "storage/FileLock.h"
#include "storage/SqliteError.h"
#include "storage/Statement.h"
#include "storage/TableSchema.h"
#include "storage/Transaction.h"

#include <algorithm>
#include <optional>
#include <sqlite3.h>
#include <system_error>
#include <unistd.h>

namespace kaldu::storage {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCatalogue =
    "CREATE TABLE IF NOT EXISTS _kaldu_replica (replica_set TEXT NOT NULL, replica_id TEXT NOT NULL, "
    "description TEXT, applying INTEGER NOT NULL DEFAULT 0, seq INTEGER NOT NULL DEFAULT 0);\n"
    "CREATE TABLE IF NOT EXISTS _kaldu_replica_tables (name TEXT NOT NULL PRIMARY KEY COLLATE NOCASE);\n"
    "CREATE TABLE IF NOT EXISTS _kaldu_replica_log (id INTEGER PRIMARY KEY, "
    "tbl TEXT NOT NULL COLLATE NOCASE, op INTEGER NOT NULL, rid INTEGER, old INTEGER);\n"
    "CREATE TABLE IF NOT EXISTS _kaldu_replica_rows (guid TEXT NOT NULL PRIMARY KEY, "
    "tbl TEXT NOT NULL COLLATE NOCASE, rid INTEGER, ver INTEGER NOT NULL, origin TEXT NOT NULL, "
    "seq INTEGER NOT NULL, deleted INTEGER NOT NULL DEFAULT 0);\n"
    "CREATE UNIQUE INDEX IF NOT EXISTS _kaldu_replica_rows_rid ON _kaldu_replica_rows (tbl, rid) "
    "WHERE rid IS NOT NULL;\n"
    "CREATE INDEX IF NOT EXISTS _kaldu_replica_rows_seq ON _kaldu_replica_rows (seq);\n"
    "CREATE TABLE IF NOT EXISTS _kaldu_replica_peers (replica_id TEXT NOT NULL PRIMARY KEY, "
    "seen_seq INTEGER NOT NULL);\n";

constexpr const char* kPeer = "kaldu_peer";       // alias of the other file during a synchronisation
constexpr const char* kNewReplica = "kaldu_new";  // alias of the replica being built

// What the capture triggers log.
enum Operation { Inserted = 1, Updated = 2, Deleted = 3 };

std::string quoteLiteral(std::string_view s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += '\'';
        q += c;
    }
    return q + "'";
}

std::string triggerName(std::string_view table, std::string_view event) {
    return quoteIdentifier("_kaldu_replica_" + std::string(table) + "_" + std::string(event));
}

// The three capture triggers of a table: each appends one line to the log,
// which is all a writer pays. They test nothing: a WHEN clause reading the
// flag `applying` costs every captured row a subquery (a sixth of the
// capture), so the synchronisation turns triggers off on its own connection
// instead (CaptureOff below).
std::string captureTriggers(const std::string& table) {
    const std::string head = " ON " + quoteIdentifier(table) +
                             " BEGIN INSERT INTO _kaldu_replica_log "
                             "(tbl, op, rid, old) VALUES (" +
                             quoteLiteral(table) + ", ";
    std::string sql;
    sql += "CREATE TRIGGER IF NOT EXISTS " + triggerName(table, "ins") + " AFTER INSERT" + head +
           std::to_string(Inserted) + ", NEW.rowid, NULL); END;\n";
    sql += "CREATE TRIGGER IF NOT EXISTS " + triggerName(table, "upd") + " AFTER UPDATE" + head +
           std::to_string(Updated) + ", NEW.rowid, OLD.rowid); END;\n";
    sql += "CREATE TRIGGER IF NOT EXISTS " + triggerName(table, "del") + " AFTER DELETE" + head +
           std::to_string(Deleted) + ", NULL, OLD.rowid); END;\n";
    return sql;
}

std::string dropTriggers(const std::string& table) {
    std::string sql;
    for (const char* event : {"ins", "upd", "del"})
        sql += "DROP TRIGGER IF EXISTS main." + triggerName(table, event) + ";\n";
    return sql;
}

std::vector<std::string> textColumn(Database& db, std::string_view sql,
                                    const std::vector<Value>& params = {}) {
    Statement st(db.handle(), sql);
    st.bindAll(params);
    std::vector<std::string> out;
    while (st.step())
        out.push_back(st.column(0).rawText());
    return out;
}

Value scalar(Database& db, std::string_view sql, const std::vector<Value>& params = {}) {
    Statement st(db.handle(), sql);
    st.bindAll(params);
    return st.step() ? st.column(0) : Value();
}

bool contains(const std::vector<std::string>& names, std::string_view name) {
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& n) { return equalsNoCase(n, name); });
}

// Files made before the triggers lost their WHEN clause still test the flag
// in every captured row; they are given the current triggers, in the
// caller's transaction, so no change slips between the two.
void renewOldCapture(Database& db, const std::string& table) {
    const Value old =
        scalar(db,
               "SELECT count(*) FROM main.sqlite_schema WHERE type = 'trigger' AND tbl_name = ?1 "
               "COLLATE NOCASE AND name LIKE '\\_kaldu\\_replica\\_%' ESCAPE '\\' AND sql LIKE "
               "'%SELECT applying FROM _kaldu_replica%'",
               {Value(table)});
    if (old.intOr() > 0)
        db.executeScript(dropTriggers(table) + captureTriggers(table));
}

// Turns the triggers of one connection off while a synchronisation applies
// the other file's changes, so that they are not captured again as this
// file's own; every other connection, of this process or another, goes on
// capturing. Triggers are back on when the synchronisation ends, however it
// ends.
class CaptureOff {
public:
    explicit CaptureOff(Database& db) : db_(db.handle()) {
        // The engine reports the state after the call: -1 reads it first.
        for (int on : {-1, 0})
            if (const int rc =
                    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, on, on < 0 ? &was_ : nullptr);
                rc != SQLITE_OK)
                throwSqlite(db_, rc, "SQLITE_DBCONFIG_ENABLE_TRIGGER");
    }
    ~CaptureOff() { sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, was_, nullptr); }
    CaptureOff(const CaptureOff&) = delete;
    CaptureOff& operator=(const CaptureOff&) = delete;

private:
    sqlite3* db_;
    int was_ = 1;
};

// Columns of a table of one schema ("main" or an alias), and the one that
// is its rowid, if any.
struct Columns {
    std::vector<std::string> names;
    std::string rowidAlias;
};

Columns columnsOf(Database& db, std::string_view schema, std::string_view table) {
    Columns c;
    Statement st(db.handle(), "SELECT name, type, pk FROM pragma_table_info(?1, ?2) ORDER BY cid");
    st.bindAll({Value(table), Value(schema)});
    int keyColumns = 0;
    std::string key;
    std::string keyType;
    while (st.step()) {
        c.names.push_back(st.column(0).rawText());
        if (st.column(2).intOr() > 0) {
            ++keyColumns;
            key = st.column(0).rawText();
            keyType = st.column(1).textOr();
        }
    }
    if (keyColumns == 1 && equalsNoCase(keyType, "INTEGER"))
        c.rowidAlias = key;
    return c;
}

std::string joined(const std::vector<std::string>& names, std::string_view prefix = {}) {
    std::string s;
    for (const auto& n : names) {
        if (!s.empty())
            s += ", ";
        s += std::string(prefix) + quoteIdentifier(n);
    }
    return s;
}

struct Identity {
    std::string set;
    std::string id;
};

std::optional<Identity> identityOf(Database& db, std::string_view schema) {
    const std::string s = quoteIdentifier(schema);
    if (scalar(db, "SELECT count(*) FROM " + s +
                       ".sqlite_schema WHERE type = 'table' AND name = '_kaldu_replica'")
            .intOr() == 0)
        return std::nullopt;
    Statement st(db.handle(), "SELECT replica_set, replica_id FROM " + s + "._kaldu_replica");
    if (!st.step())
        return std::nullopt;
    return Identity{st.column(0).rawText(), st.column(1).rawText()};
}

// Turns the log of one file ("main" or an alias) into row entries, in the
// order it was written, and empties it; runs inside the caller's
// transaction. Every change takes the next sequence number of the file:
//  - an insert gives the row a new guid (version 1); an entry still
//    claiming that rowid (a row replaced by INSERT OR REPLACE, which logs
//    no delete) becomes a tombstone first;
//  - an update bumps the row's version (a changed rowid moves the entry,
//    and a row without entry gets one);
//  - a delete makes the entry a tombstone with a bumped version.
// The file itself becomes the origin of each change. A guid is the id of the
// file that made the row and the sequence number it took there: unique by
// construction, and growing, so entries are appended to their index.
// A log of inserts only, of rows that have no entry yet and each appear
// once, folds with one statement: the entries numbered in the log's order.
bool foldInsertsOnly(Database& db, const std::string& s, const Value& me, std::int64_t& seq) {
    const std::string lines =
        "FROM " + s + "_kaldu_replica_log l JOIN " + s + "_kaldu_replica_tables t ON t.name = l.tbl";
    if (!scalar(db, "SELECT 1 " + lines + " WHERE l.op <> ?1 LIMIT 1", {Value(Inserted)}).isNull() ||
        !scalar(db, "SELECT 1 " + lines + " GROUP BY l.tbl, l.rid HAVING count(*) > 1 LIMIT 1").isNull() ||
        !scalar(db, "SELECT 1 " + lines + " JOIN " + s +
                        "_kaldu_replica_rows r ON r.tbl = l.tbl AND r.rid = l.rid LIMIT 1")
             .isNull())
        return false;
    Statement created(db.handle(), "INSERT INTO " + s +
                                       "_kaldu_replica_rows (guid, tbl, rid, ver, origin, seq, deleted) "
                                       "SELECT ?1 || printf(':%015d', ?2 + n), tbl, rid, 1, ?1, ?2 + n, 0 "
                                       "FROM (SELECT l.tbl, l.rid, row_number() OVER (ORDER BY l.id) AS n " +
                                       lines + ")");
    created.bindAll({me, Value(seq)});
    seq += created.execute();
    return true;
}

// Any other log folds rowid by rowid as long as no update moved a row to
// another rowid (only a change of an INTEGER PRIMARY KEY does): then the
// lines of one (table, rowid) only ever touch the entries that rowid holds,
// one after another, and each line's effect follows from the line before
// it on that rowid (for the first, from whether an entry holds the rowid):
//  - an insert closes the entry holding the rowid (a tombstone) and opens
//    a new one;
//  - an update bumps the entry holding the rowid, or opens a new one when
//    none does;
//  - a delete closes the entry holding the rowid, if any.
// An entry then takes, from the lines that touch it, its version (one more
// per line after the one that opened it), the sequence number of its last
// line, and the tombstone when a line closed it. The lines are numbered in
// the log's order and read sorted by rowid; each entry's outcome is staged
// and written with two set statements (the entries held before the log,
// then the new ones in the order they were opened, so that they append to
// the guid index). The staging tables live in the temporary database, and
// the sort in the engine's sorter, which spill to disk: the heap stays flat
// however long the log.
constexpr const char* kFoldStage =
    "CREATE TEMP TABLE IF NOT EXISTS _kaldu_fold_lines (n INTEGER PRIMARY KEY, tbl TEXT COLLATE NOCASE, "
    "rid INTEGER, op INTEGER);\n"
    "CREATE TEMP TABLE IF NOT EXISTS _kaldu_fold_entries (tbl TEXT COLLATE NOCASE, rid INTEGER, "
    "opened INTEGER, touches INTEGER, last INTEGER, closed INTEGER);\n"
    "DELETE FROM temp._kaldu_fold_lines;\n"
    "DELETE FROM temp._kaldu_fold_entries;";

bool foldByRowid(Database& db, const std::string& s, const Value& me, std::int64_t& seq) {
    const std::string lines =
        "FROM " + s + "_kaldu_replica_log l JOIN " + s + "_kaldu_replica_tables t ON t.name = l.tbl";
    // A moved row, or a line no capture of ours writes, goes line by line.
    if (!scalar(db,
                "SELECT 1 " + lines +
                    " WHERE CASE l.op WHEN ?1 THEN l.rid IS NULL WHEN ?2 THEN l.rid IS NULL OR l.rid IS NOT "
                    "l.old WHEN ?3 THEN l.old IS NULL ELSE true END LIMIT 1",
                {Value(Inserted), Value(Updated), Value(Deleted)})
             .isNull())
        return false;
    db.executeScript(kFoldStage);
    // Numbered from 1 in the log's order: the rowids of an emptied table.
    Statement numbered(db.handle(), "INSERT INTO temp._kaldu_fold_lines (tbl, rid, op) SELECT l.tbl, CASE "
                                    "l.op WHEN ?1 THEN l.old ELSE l.rid END, l.op " +
                                        lines + " ORDER BY l.id");
    numbered.bindAll({Value(Deleted)});
    const std::int64_t count = numbered.execute();

    Statement holder(db.handle(), "SELECT 1 FROM " + s + "_kaldu_replica_rows WHERE tbl = ?1 AND rid = ?2");
    Statement staged(db.handle(), "INSERT INTO temp._kaldu_fold_entries (tbl, rid, opened, touches, last, "
                                  "closed) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    // The entry holding the current rowid: held before the log (opened 0)
    // or opened by one of its lines; written once closed or once the lines
    // of its rowid end, when a line touched it.
    struct Entry {
        std::int64_t opened = 0, touches = 0, last = 0;
    };
    std::optional<Entry> held;
    Value table;
    std::int64_t rid = 0;
    const auto write = [&](const Entry& e, bool closed) {
        if (e.opened == 0 && e.touches == 0)
            return;
        staged.bindAll({table, Value(rid), e.opened == 0 ? Value() : Value(e.opened), Value(e.touches),
                        Value(e.last), Value(closed)});
        staged.execute();
    };
    Statement line(db.handle(), "SELECT n, tbl, rid, op FROM temp._kaldu_fold_lines ORDER BY tbl, rid, n");
    bool first = true;
    while (line.step()) {
        const std::int64_t n = line.column(0).intOr();
        const std::int64_t op = line.column(3).intOr();
        if (first || line.column(2).intOr() != rid ||
            !equalsNoCase(line.column(1).rawText(), table.rawText())) {
            if (held)
                write(*held, false);
            first = false;
            table = line.column(1);
            rid = line.column(2).intOr();
            holder.bindAll({table, Value(rid)});
            held.reset();
            if (holder.step())
                held = Entry{};
            holder.reset();
        }
        if (held) {
            ++held->touches;
            held->last = n;
            if (op != Updated) {
                write(*held, true);
                held.reset();
            }
        }
        if (op == Inserted || (op == Updated && !held))
            held = Entry{n, 0, n};
    }
    if (held)
        write(*held, false);

    // The entries held before first, so that the rowids they give up are
    // free for the new ones.
    Statement before(db.handle(),
                     "UPDATE " + s +
                         "_kaldu_replica_rows AS r SET ver = r.ver + e.touches, origin = ?1, "
                         "seq = ?2 + e.last, rid = CASE WHEN e.closed THEN NULL ELSE r.rid END, "
                         "deleted = CASE WHEN e.closed THEN 1 ELSE r.deleted END FROM "
                         "temp._kaldu_fold_entries e WHERE e.opened IS NULL AND r.tbl = e.tbl AND "
                         "r.rid = e.rid");
    before.bindAll({me, Value(seq)});
    before.execute();
    Statement opened(db.handle(),
                     "INSERT INTO " + s +
                         "_kaldu_replica_rows (guid, tbl, rid, ver, origin, seq, deleted) "
                         "SELECT ?1 || printf(':%015d', ?2 + opened), tbl, CASE WHEN closed THEN "
                         "NULL ELSE rid END, 1 + touches, ?1, ?2 + last, closed FROM "
                         "temp._kaldu_fold_entries WHERE opened IS NOT NULL ORDER BY opened");
    opened.bindAll({me, Value(seq)});
    opened.execute();
    db.executeScript("DELETE FROM temp._kaldu_fold_lines; DELETE FROM temp._kaldu_fold_entries;");
    seq += count;
    return true;
}

// The log line by line, in its order, as the cursor reads it: each line
// decides on what the lines before it left.
void foldLineByLine(Database& db, const std::string& s, const Value& me, std::int64_t& seq) {
    Statement tombstone(db.handle(), "UPDATE " + s +
                                         "_kaldu_replica_rows SET rid = NULL, deleted = 1, ver = ver + 1, "
                                         "origin = ?3, seq = ?4 WHERE tbl = ?1 AND rid = ?2");
    Statement created(db.handle(), "INSERT INTO " + s +
                                       "_kaldu_replica_rows (guid, tbl, rid, ver, origin, seq, deleted) "
                                       "VALUES (?3 || printf(':%015d', ?4), ?1, ?2, 1, ?3, ?4, 0)");
    Statement changed(db.handle(),
                      "UPDATE " + s +
                          "_kaldu_replica_rows SET rid = ?2, ver = ver + 1, origin = ?3, seq = ?4 "
                          "WHERE tbl = ?1 AND rid = ?5");
    Statement log(db.handle(), "SELECT l.op, l.tbl, l.rid, l.old FROM " + s + "_kaldu_replica_log l JOIN " +
                                   s + "_kaldu_replica_tables t ON t.name = l.tbl ORDER BY l.id");
    while (log.step()) {
        const std::int64_t op = log.column(0).intOr();
        const Value table = log.column(1);
        const Value rid = log.column(2);
        const Value old = log.column(3);
        const Value next(++seq);
        if (op == Deleted) {
            tombstone.bindAll({table, old, me, next});
            tombstone.execute();
            continue;
        }
        if (op == Updated && !(rid == old)) {
            tombstone.bindAll({table, rid, me, next});
            tombstone.execute();
        }
        if (op == Updated) {
            changed.bindAll({table, rid, me, next, old});
            if (changed.execute() > 0)
                continue;
        } else {
            tombstone.bindAll({table, rid, me, next});
            tombstone.execute();
        }
        created.bindAll({table, rid, me, next});
        created.execute();
    }
}

void fold(Database& db, std::string_view schema) {
    const std::string s = quoteIdentifier(schema) + ".";
    const Value me = scalar(db, "SELECT replica_id FROM " + s + "_kaldu_replica");
    std::int64_t seq = scalar(db, "SELECT seq FROM " + s + "_kaldu_replica").intOr();
    if (!foldInsertsOnly(db, s, me, seq) && !foldByRowid(db, s, me, seq))
        foldLineByLine(db, s, me, seq);
    db.execute("DELETE FROM " + s + "_kaldu_replica_log");
    db.execute("UPDATE " + s + "_kaldu_replica SET seq = ?1", {Value(seq)});
}

// Detaches an alias when the scope ends, however it ends.
class Attached {
public:
    Attached(Database& db, const fs::path& file, const char* alias) : db_(db), alias_(alias) {
        db_.attach(file, alias_);
    }
    ~Attached() {
        try {
            db_.detach(alias_);
        } catch (...) {
        }
    }
    Attached(const Attached&) = delete;
    Attached& operator=(const Attached&) = delete;

private:
    Database& db_;
    const char* alias_;
};

void removeQuietly(const fs::path& p) {
    std::error_code ec;
    fs::remove(p, ec);
}

// Marks the tables of `master` to exchange and captures their changes; gives
// the list. Runs inside the caller's transaction.
std::vector<std::string> prepareMaster(Database& master) {
    master.executeScript(kCatalogue);
    if (scalar(master, "SELECT count(*) FROM _kaldu_replica").intOr() == 0)
        master.execute("INSERT INTO _kaldu_replica (replica_set, replica_id, applying) "
                       "VALUES (lower(hex(randomblob(16))), lower(hex(randomblob(16))), 0)");

    std::vector<std::string> listed;
    for (const auto& table : master.tableNames()) {
        try {
            if (master.tableProperty(table, "Replicable").textOr() == "T")
                listed.push_back(table);
        } catch (const Error& e) {
            if (e.number() != errnum::PropertyNotFound)
                throw;
        }
    }
    // What was captured so far becomes entries before the tables change.
    fold(master, "main");
    for (const auto& table : textColumn(master, "SELECT name FROM _kaldu_replica_tables")) {
        if (contains(listed, table))
            continue;
        master.executeScript(dropTriggers(table));
        master.execute("DELETE FROM _kaldu_replica_rows WHERE tbl = ?1", {Value(table)});
        master.execute("DELETE FROM _kaldu_replica_tables WHERE name = ?1", {Value(table)});
    }
    for (const auto& table : listed) {
        if (scalar(master, "SELECT 1 FROM pragma_table_list WHERE schema = 'main' AND name = ?1 AND wr = 1",
                   {Value(table)})
                .intOr() == 1)
            throw Error(errnum::OperationNotSupported,
                        "The table '" + table + "' has no rowid and cannot be replicated");
        master.execute("INSERT OR IGNORE INTO _kaldu_replica_tables (name) VALUES (?1)", {Value(table)});
        renewOldCapture(master, table);
        master.executeScript(captureTriggers(table));
        // Rows written before the capture existed get their entry now.
        master.execute("UPDATE _kaldu_replica SET seq = seq + 1");
        master.execute(
            "INSERT INTO _kaldu_replica_rows (guid, tbl, rid, ver, origin, seq, deleted) "
            "SELECT r.replica_id || printf(':%015d:%d', r.seq, t.rowid), ?1, t.rowid, 1, r.replica_id, "
            "r.seq, 0 "
            "FROM " +
                quoteIdentifier(table) +
                " t, _kaldu_replica r WHERE t.rowid NOT IN (SELECT rid FROM _kaldu_replica_rows WHERE "
                "tbl = ?1 AND rid IS NOT NULL)",
            {Value(table)});
    }
    return listed;
}

// The schema text of a new replica: the catalogue and each table with its
// indexes, as the master declares them. The triggers come after the rows.
std::string replicaSchema(Database& master, const std::vector<std::string>& tables) {
    std::string sql = kCatalogue;
    // The properties travel with the tables, in a table made as the master's.
    for (const auto& s :
         textColumn(master, "SELECT sql FROM sqlite_schema WHERE name = '_kaldu_field_props'"))
        sql += s + ";\n";
    for (const auto& table : tables) {
        for (const auto& s :
             textColumn(master,
                        "SELECT sql FROM sqlite_schema WHERE tbl_name = ?1 COLLATE NOCASE AND "
                        "type IN ('table', 'index') AND sql IS NOT NULL ORDER BY type DESC",
                        {Value(table)}))
            sql += s + ";\n";
    }
    return sql;
}

// Copies the listed tables, their entries and properties from `master` into
// the attached new replica, in one transaction.
void fillReplica(Database& master, const std::vector<std::string>& tables, std::string_view description) {
    const std::string n = std::string(kNewReplica) + ".";
    Transaction t(master);
    const Identity me = *identityOf(master, "main");
    master.execute("INSERT INTO " + n +
                       "_kaldu_replica (replica_set, replica_id, description, applying) "
                       "VALUES (?1, lower(hex(randomblob(16))), ?2, 0)",
                   {Value(me.set), Value(description)});
    for (const auto& table : tables) {
        const Columns c = columnsOf(master, "main", table);
        std::vector<std::string> plain;
        for (const auto& name : c.names)
            if (!equalsNoCase(name, c.rowidAlias))
                plain.push_back(name);
        const std::string cols = plain.empty() ? std::string("rowid") : "rowid, " + joined(plain);
        master.execute("INSERT INTO " + n + quoteIdentifier(table) + " (" + cols + ") SELECT " + cols +
                       " FROM main." + quoteIdentifier(table));
        master.execute("INSERT INTO " + n + "_kaldu_replica_tables (name) VALUES (?1)", {Value(table)});
        master.execute("INSERT INTO " + n +
                           "_kaldu_replica_rows (guid, tbl, rid, ver, origin, seq, deleted) "
                           "SELECT guid, tbl, rid, ver, origin, 0, 0 FROM main._kaldu_replica_rows "
                           "WHERE tbl = ?1 AND deleted = 0",
                       {Value(table)});
    }
    master.execute("INSERT INTO " + n +
                   "_kaldu_replica_peers (replica_id, seen_seq) "
                   "SELECT replica_id, seq FROM main._kaldu_replica");
    if (master.tableExists("_kaldu_field_props"))
        master.execute("INSERT INTO " + n +
                       "_kaldu_field_props SELECT * FROM main._kaldu_field_props WHERE \"table\" = '' OR "
                       "\"table\" IN (SELECT name FROM " +
                       n + "_kaldu_replica_tables)");
    t.commit();
}

// The winning entries of one table during an exchange, in the order the
// other file made them (n from 1): `gone` when the row is deleted there,
// `lrid` the rowid of the local entry, `live` when that row exists here;
// `known` when an entry of the row exists here (perhaps a tombstone); `k`
// counts the sequence numbers the changes up to this one take, two for a
// change that leaves a row (its release and its entry), one for a delete
// (filled only when a delete comes between: otherwise it is twice n).
constexpr const char* kStage =
    "CREATE TEMP TABLE IF NOT EXISTS _kaldu_replica_stage (n INTEGER PRIMARY KEY, guid TEXT NOT NULL, "
    "rid INTEGER, ver INTEGER, origin TEXT, gone INTEGER, lrid INTEGER, live INTEGER, k INTEGER, known "
    "INTEGER);\n"
    "DELETE FROM temp._kaldu_replica_stage;";

// Applies the staged entries of `table` with set statements: the deletes,
// the updates, the new rows (keeping their rowids) and their entries, each
// change with the sequence numbers the row-by-row road would give it (a
// change that leaves a row takes one for its release and one for its
// entry, a delete one for its entry). That holds only when no row needs
// what the row road decides one at a time: a new row whose rowid is taken
// or claimed by an entry, a new row over a local entry still holding a
// rowid, or an updated row whose rowid another entry claims. False, with
// nothing changed, then, or when a key of the table refuses the set: the
// caller applies the rows one by one and reports the exact row that
// collides.
bool applyAsSet(Database& into, const std::string& table, const std::string& peer,
                const std::vector<std::string>& shared, std::int64_t& seq, SyncReport& report,
                std::int64_t& applied) {
    const std::string t = quoteIdentifier(table);
    std::int64_t n = 0, inserts = 0, updates = 0, deletes = 0, numbers = 0, known = 0, overClaimed = 0;
    {
        Statement counts(
            into.handle(),
            "SELECT count(*), coalesce(sum(NOT gone AND NOT live), 0), "
            "coalesce(sum(NOT gone AND live), 0), coalesce(sum(gone AND live), 0), "
            "2 * count(*) - coalesce(sum(gone), 0), coalesce(sum(known), 0), "
            "coalesce(sum(NOT gone AND NOT live AND lrid IS NOT NULL), 0) FROM temp._kaldu_replica_stage");
        counts.step();
        n = counts.column(0).intOr();
        inserts = counts.column(1).intOr();
        updates = counts.column(2).intOr();
        deletes = counts.column(3).intOr();
        numbers = counts.column(4).intOr();
        known = counts.column(5).intOr();
        overClaimed = counts.column(6).intOr();
    }
    if (n == 0)
        return true;
    const auto any = [&](const std::string& sql) {
        Statement st(into.handle(), sql + " LIMIT 1");
        if (st.parameterCount() > 0)
            st.bind(1, Value(table));
        return st.step();
    };
    if (overClaimed > 0)
        return false;
    if (inserts > 0 &&
        (any("SELECT 1 FROM temp._kaldu_replica_stage s JOIN main." + t +
             " x ON x.rowid = s.rid WHERE NOT s.gone AND NOT s.live") ||
         any("SELECT 1 FROM temp._kaldu_replica_stage s JOIN main._kaldu_replica_rows r ON r.tbl = ?1 AND "
             "r.rid = s.rid WHERE NOT s.gone AND NOT s.live")))
        return false;
    if (updates > 0 &&
        any("SELECT 1 FROM temp._kaldu_replica_stage s JOIN main._kaldu_replica_rows r ON r.tbl = ?1 AND "
            "r.rid = s.lrid AND r.guid <> s.guid WHERE NOT s.gone AND s.live"))
        return false;
    const std::string columns = shared.empty() ? std::string() : ", " + joined(shared, "x.");
    const std::string names = shared.empty() ? std::string() : ", " + joined(shared);
    try {
        Transaction set(into);
        if (deletes > 0)
            Statement(into.handle(), "DELETE FROM main." + t +
                                         " WHERE rowid IN (SELECT lrid FROM temp._kaldu_replica_stage "
                                         "WHERE gone AND live)")
                .execute();
        if (updates > 0 && !shared.empty())
            Statement(into.handle(), "UPDATE main." + t + " AS d SET (" + joined(shared) + ") = (" +
                                         joined(shared, "x.") + ") FROM temp._kaldu_replica_stage s JOIN " +
                                         peer + t +
                                         " x ON x.rowid = s.rid WHERE d.rowid = s.lrid AND NOT s.gone AND "
                                         "s.live")
                .execute();
        if (inserts > 0)
            Statement(into.handle(), "INSERT INTO main." + t + " (rowid" + names + ") SELECT x.rowid" +
                                         columns + " FROM temp._kaldu_replica_stage s JOIN " + peer + t +
                                         " x ON x.rowid = s.rid WHERE NOT s.gone AND NOT s.live ORDER BY s.n")
                .execute();
        // The sequence numbers counted up to each change: twice its place
        // unless deletes came before it.
        if (numbers != 2 * n)
            Statement(into.handle(), "UPDATE temp._kaldu_replica_stage AS s SET k = w.k FROM (SELECT n, "
                                     "sum(2 - gone) OVER (ORDER BY n) AS k FROM temp._kaldu_replica_stage) w "
                                     "WHERE s.n = w.n")
                .execute();
        // Entries new here are appended; only an exchange that reaches rows
        // known here pays for the upsert.
        Statement entries(into.handle(),
                          "INSERT INTO main._kaldu_replica_rows (guid, tbl, rid, ver, origin, seq, deleted) "
                          "SELECT guid, ?1, CASE WHEN gone THEN NULL WHEN live THEN lrid ELSE rid END, ver, "
                          "origin, ?2 + " +
                              std::string(numbers != 2 * n ? "k" : "2 * n") +
                              ", gone FROM temp._kaldu_replica_stage WHERE true ORDER BY n" +
                              std::string(known == 0
                                              ? ""
                                              : " ON CONFLICT (guid) DO UPDATE SET rid = excluded.rid, "
                                                "ver = excluded.ver, origin = excluded.origin, "
                                                "seq = excluded.seq, deleted = excluded.deleted"));
        entries.bindAll({Value(table), Value(seq)});
        entries.execute();
        set.commit();
    } catch (const Error& e) {
        if (e.number() != errnum::DuplicateKey)
            throw;
        return false;
    }
    seq += numbers;
    report.inserted += inserts;
    report.updated += updates;
    report.deleted += deletes;
    applied += n;
    return true;
}

}  // namespace

std::vector<std::string> replicatedTables(Database& db) {
    if (!db.tableExists("_kaldu_replica_tables"))
        return {};
    return textColumn(db, "SELECT name FROM _kaldu_replica_tables ORDER BY name");
}

void makeReplica(Database& master, const fs::path& replicaFile, std::string_view description) {
    if (!master.exclusive())
        throw Error(replicaerr::NotExclusive,
                    "A replica is made from a master opened exclusively: '" + master.path().string() + "'");
    const fs::path target = fs::absolute(replicaFile);
    std::error_code ec;
    if (fs::equivalent(target, master.path(), ec))
        throw Error(errnum::InvalidArgument,
                    "The replica cannot take the place of its master '" + master.path().string() + "'");
    if (!fs::is_directory(target.parent_path(), ec))
        throw Error(errnum::PathNotFound, "Path not found: " + target.parent_path().string());

    std::vector<std::string> tables;
    {
        Transaction t(master);
        tables = prepareMaster(master);
        t.commit();
    }

    // One replica onto a target at a time. Under that lock, the hidden
    // files a run killed before its rename left (the new file and its
    // journal, which the moves of a company folder skip) are no other run's.
    const std::string hidden = "." + target.filename().string() + ".replica-";
    FileLock oneAtATime(target.parent_path() / ("." + target.filename().string() + ".making-replica"),
                        FileLock::Mode::Exclusive, false);
    for (fs::directory_iterator it(target.parent_path(), ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().rfind(hidden, 0) == 0)
            removeQuietly(it->path());
    ec.clear();
    const fs::path temporary = target.parent_path() / (hidden + std::to_string(::getpid()));
    const auto discard = [&] { removePrivateDatabase(temporary); };
    discard();
    try {
        Database::createEmpty(temporary, replicaSchema(master, tables));
        {
            Attached attached(master, temporary, kNewReplica);
            fillReplica(master, tables, description);
        }
        // The capture triggers are made once the rows are in.
        {
            auto replica = Database::open(temporary, {.exclusive = true});
            std::string triggers;
            for (const auto& table : tables)
                triggers += captureTriggers(table);
            Transaction t(*replica);
            replica->executeScript(triggers);
            t.commit();
            replica->close();
        }
        replaceDatabaseFile(temporary, target);
        discard();
    } catch (...) {
        discard();
        throw;
    }
}

SyncReport importChanges(Database& into, const fs::path& from, const SyncProgress& progress) {
    const fs::path source = fs::absolute(from);
    checkDatabaseFile(source);
    if (fs::equivalent(source, into.path()))
        throw Error(replicaerr::SameReplica,
                    "A database cannot be synchronised with itself: '" + source.string() + "'");
    // Respect an exclusive opening of the other file, as opening it would.
    FileLock shared(source, FileLock::Mode::Shared, true);
    Attached attached(into, source, kPeer);
    Transaction t(into);

    const auto mine = identityOf(into, "main");
    const auto theirs = identityOf(into, kPeer);
    if (!mine || !theirs)
        throw Error(replicaerr::NotReplicable,
                    "'" + (mine ? source : into.path()).string() +
                        "' is not a replica of any replica set; nothing was changed");
    if (mine->set != theirs->set)
        throw Error(replicaerr::NotSameReplicaSet,
                    "'" + source.string() + "' and '" + into.path().string() +
                        "' are not replicas of the same replica set; nothing was "
                        "changed");
    if (mine->id == theirs->id)
        throw Error(replicaerr::SameReplica,
                    "'" + source.string() + "' and '" + into.path().string() +
                        "' are the same replica (a copy of one file?); nothing was changed");

    const std::string p = std::string(kPeer) + ".";
    const std::vector<std::string> tables =
        textColumn(into, "SELECT name FROM main._kaldu_replica_tables WHERE name IN (SELECT name FROM " + p +
                             "_kaldu_replica_tables) ORDER BY name");
    for (const auto& table : tables) {
        for (const char* schema : {"main", kPeer}) {
            const Value n = scalar(into,
                                   "SELECT count(*) FROM " + quoteIdentifier(schema) +
                                       ".sqlite_schema WHERE type = 'trigger' AND tbl_name = ?1 COLLATE "
                                       "NOCASE AND name LIKE '\\_kaldu\\_replica\\_%' ESCAPE '\\'",
                                   {Value(table)});
            if (n.intOr() < 3)
                throw Error(replicaerr::CaptureLost,
                            "The table '" + table + "' of " +
                                (schema == std::string("main") ? into.path() : source).string() +
                                " no longer records its changes (was it made again?); make the replica anew");
        }
    }

    for (const auto& table : tables)
        renewOldCapture(into, table);

    // Both logs become entries, in this same transaction: the other file is
    // written too, and SQLite commits the two files together or neither.
    fold(into, "main");
    fold(into, kPeer);
    CaptureOff captureOff(into);
    const std::int64_t seen =
        scalar(into, "SELECT seen_seq FROM main._kaldu_replica_peers WHERE replica_id = ?1",
               {Value(theirs->id)})
            .intOr(0);
    const std::int64_t theirMax = scalar(into, "SELECT seq FROM " + p + "_kaldu_replica").intOr();
    // Each change applied takes a sequence number of its own, in the order
    // of the other file's, so that it travels on in that order (a delete
    // before the insert that reuses its key).
    std::int64_t seq = scalar(into, "SELECT seq FROM main._kaldu_replica").intOr();

    Statement record(
        into.handle(),
        "INSERT INTO main._kaldu_replica_rows (guid, tbl, rid, ver, origin, seq, deleted) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) ON CONFLICT (guid) DO UPDATE SET rid = excluded.rid, "
        "ver = excluded.ver, origin = excluded.origin, seq = excluded.seq, deleted = excluded.deleted");
    Statement release(into.handle(),
                      "UPDATE main._kaldu_replica_rows SET rid = NULL, deleted = 1, ver = ver + 1, "
                      "origin = ?4, seq = ?5 WHERE tbl = ?1 AND rid = ?2 AND guid <> ?3");
    SyncReport report;
    std::int64_t applied = 0;
    for (const auto& table : tables) {
        const std::string t = quoteIdentifier(table);
        const Columns ours = columnsOf(into, "main", table);
        const Columns other = columnsOf(into, kPeer, table);
        std::vector<std::string> shared;
        for (const auto& c : ours.names)
            if (contains(other.names, c) && !equalsNoCase(c, ours.rowidAlias))
                shared.push_back(c);
        const bool keepAlias = !ours.rowidAlias.empty() && equalsNoCase(ours.rowidAlias, other.rowidAlias);

        // The winning entries, staged whole before anything is written.
        {
            into.executeScript(kStage);
            Statement stage(
                into.handle(),
                "INSERT INTO temp._kaldu_replica_stage (n, guid, rid, ver, origin, gone, lrid, live, known) "
                "SELECT row_number() OVER (ORDER BY i.seq), i.guid, i.rid, i.ver, i.origin, "
                "i.deleted OR NOT EXISTS (SELECT 1 FROM " +
                    p + t +
                    " WHERE rowid = i.rid), l.rid, l.rid IS NOT NULL AND EXISTS (SELECT 1 FROM main." + t +
                    " WHERE rowid = l.rid), l.guid IS NOT NULL FROM " + p +
                    "_kaldu_replica_rows i LEFT JOIN main._kaldu_replica_rows l ON l.guid = i.guid "
                    "WHERE i.tbl = ?1 AND i.seq > ?2 AND i.seq <= ?3 AND (l.guid IS NULL OR i.ver > l.ver OR "
                    "(i.ver = l.ver AND i.origin > l.origin))");
            stage.bindAll({Value(table), Value(seen), Value(theirMax)});
            stage.execute();
        }
        if ((keepAlias || ours.rowidAlias.empty()) &&
            applyAsSet(into, table, p, shared, seq, report, applied)) {
            if (progress)
                progress(applied);
            continue;
        }
        // The winners are read as the cursor goes, in the other file's
        // order, however many they are.
        struct Incoming {
            std::string guid, origin;
            std::int64_t rid = 0, ver = 0;
            bool gone = false;
            std::optional<std::int64_t> localRid;
        };
        Statement winners(
            into.handle(),
            "SELECT guid, rid, ver, origin, gone, lrid FROM temp._kaldu_replica_stage ORDER BY n");
        const auto next = [&]() -> std::optional<Incoming> {
            if (!winners.step())
                return std::nullopt;
            Incoming in{winners.column(0).rawText(),    winners.column(3).rawText(),
                        winners.column(1).intOr(),      winners.column(2).intOr(),
                        winners.column(4).intOr() != 0, std::nullopt};
            if (!winners.column(5).isNull())
                in.localRid = winners.column(5).intOr();
            return in;
        };

        const std::string sharedList = joined(shared);
        Statement exists(into.handle(), "SELECT 1 FROM main." + t + " WHERE rowid = ?1");
        Statement del(into.handle(), "DELETE FROM main." + t + " WHERE rowid = ?1");
        Statement upd(into.handle(), shared.empty() ? std::string("SELECT 1")
                                                    : "UPDATE main." + t + " SET (" + sharedList +
                                                          ") = (SELECT " + sharedList + " FROM " + p + t +
                                                          " WHERE rowid = ?2) WHERE rowid = ?1");
        Statement insWithRowid(into.handle(), "INSERT INTO main." + t + " (rowid" +
                                                  (shared.empty() ? "" : ", ") + sharedList +
                                                  ") SELECT rowid" + (shared.empty() ? "" : ", ") +
                                                  sharedList + " FROM " + p + t + " WHERE rowid = ?1");
        Statement insNew(into.handle(), shared.empty()
                                            ? "INSERT INTO main." + t + " DEFAULT VALUES"
                                            : "INSERT INTO main." + t + " (" + sharedList + ") SELECT " +
                                                  sharedList + " FROM " + p + t + " WHERE rowid = ?1");
        const auto rowExists = [&](std::int64_t rid) {
            exists.bind(1, Value(rid));
            const bool found = exists.step();
            exists.reset();
            return found;
        };

        while (const auto winner = next()) {
            const Incoming& in = *winner;
            const bool localLive = in.localRid && rowExists(*in.localRid);
            std::optional<std::int64_t> rid;
            try {
                if (in.gone) {
                    if (localLive) {
                        del.bind(1, Value(*in.localRid));
                        del.execute();
                        ++report.deleted;
                    }
                } else if (localLive) {
                    upd.bindAll({Value(*in.localRid), Value(in.rid)});
                    upd.execute();
                    rid = in.localRid;
                    ++report.updated;
                } else {
                    // Rows without a counter of their own keep their rowid
                    // when it is free; a counter keeps its value when free.
                    Statement& ins =
                        (keepAlias || ours.rowidAlias.empty()) && !rowExists(in.rid) ? insWithRowid : insNew;
                    ins.bind(1, Value(in.rid));
                    ins.execute();
                    rid = sqlite3_last_insert_rowid(into.handle());
                    ++report.inserted;
                }
            } catch (const Error& e) {
                if (e.number() != errnum::DuplicateKey)
                    throw;
                throw Error(errnum::DuplicateKey,
                            "A row of table '" + table + "' from '" + source.string() +
                                "' has the same key as another row of '" + into.path().string() +
                                "'; the synchronisation was stopped and nothing was changed (" + e.what() +
                                ")");
            }
            if (rid) {
                release.bindAll({Value(table), Value(*rid), Value(in.guid), Value(mine->id), Value(++seq)});
                release.execute();
            }
            record.bindAll({Value(in.guid), Value(table), rid ? Value(*rid) : Value(), Value(in.ver),
                            Value(in.origin), Value(++seq), Value(!rid)});
            record.execute();
            ++applied;
            if (progress)
                progress(applied);
        }
    }

    into.execute("INSERT INTO main._kaldu_replica_peers (replica_id, seen_seq) VALUES (?1, ?2) "
                 "ON CONFLICT (replica_id) DO UPDATE SET seen_seq = max(seen_seq, excluded.seen_seq)",
                 {Value(theirs->id), Value(theirMax)});
    into.execute("UPDATE main._kaldu_replica SET applying = 0, seq = ?1", {Value(seq)});
    t.commit();
    return report;
}

}  // namespace kaldu::storage

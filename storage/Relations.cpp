// The relations catalogue of a database file.
#include "storage/Relations.h"

#include "platform/Error.h"
#include "storage/Database.h"
#include "storage/Statement.h"
#include "storage/TableSchema.h"
#include "storage/Transaction.h"

namespace kaldu::storage {

namespace {

// Reads and writes the stored links between tables. Writers check their input first, then change
// both catalogue tables inside a Transaction, because a relation is one row in the first table
// plus one row per field pair in the second. replaceRelations calls appendRelation within its own
// transaction, so the appends stand or fall together. Readers treat a database without the
// catalogue as having no relations.
constexpr int kObjectExists = 3012;  // Jet: object already exists

// The name "table" is quoted because it is an SQL keyword. NOCASE on both relation names makes
// lookups, duplicates and deletes ignore case alike; table and field names keep the caller's
// spelling.
constexpr const char* kCatalogue =
    "CREATE TABLE IF NOT EXISTS _kaldu_relations (name TEXT NOT NULL PRIMARY KEY COLLATE NOCASE, "
    "\"table\" TEXT NOT NULL, foreign_table TEXT NOT NULL, attributes INTEGER NOT NULL, "
    "partial_replica INTEGER NOT NULL, position INTEGER NOT NULL);\n"
    "CREATE TABLE IF NOT EXISTS _kaldu_relation_fields (relation TEXT NOT NULL COLLATE NOCASE, "
    "position INTEGER NOT NULL, name TEXT NOT NULL, foreign_name TEXT NOT NULL, "
    "PRIMARY KEY (relation, position));";

// Does not test for the table itself: the 3078 promised for a missing table has to come from
// fieldNames.
void checkField(Database& db, const std::string& table, const std::string& field) {
    for (const auto& f : db.fieldNames(table))
        if (equalsNoCase(f, field))
            return;
    throw Error(errnum::NoSuchField,
                "Item not found in this collection: field '" + field + "' of '" + table + "'");
}

}  // namespace

std::vector<Relation> relations(Database& db) {
    std::vector<Relation> all;
    if (!db.tableExists("_kaldu_relations"))
        return all;
    Statement rels(db.handle(), "SELECT name, \"table\", foreign_table, attributes, partial_replica "
                                "FROM _kaldu_relations ORDER BY position");
    Statement fields(db.handle(), "SELECT name, foreign_name FROM _kaldu_relation_fields "
                                  "WHERE relation = ?1 ORDER BY position");
    while (rels.step()) {
        Relation r;
        r.name = rels.column(0).rawText();
        r.table = rels.column(1).rawText();
        r.foreignTable = rels.column(2).rawText();
        r.attributes = static_cast<std::int32_t>(rels.column(3).intOr());
        r.partialReplica = rels.column(4).intOr() != 0;
        fields.bind(1, Value(r.name));
        while (fields.step())
            r.fields.push_back({fields.column(0).rawText(), fields.column(1).rawText()});
        // SQLite refuses new bindings on a statement that has been stepped and not reset, so the
        // next relation's name could not be bound without this.
        fields.reset();
        all.push_back(std::move(r));
    }
    return all;
}

void appendRelation(Database& db, const Relation& relation) {
    if (relation.name.empty() || relation.fields.empty())
        throw Error(errnum::InvalidArgument, "A relation needs a name and at least one field");
    for (const auto& f : relation.fields) {
        checkField(db, relation.table, f.name);
        checkField(db, relation.foreignTable, f.foreignName);
    }
    Transaction t(db);
    // Must precede the duplicate check, which reads a table that may not exist yet.
    db.executeScript(kCatalogue);
    {
        Statement exists(db.handle(), "SELECT 1 FROM _kaldu_relations WHERE name = ?1");
        exists.bind(1, Value(relation.name));
        if (exists.step())
            throw Error(kObjectExists, "Object '" + relation.name + "' already exists");
    }
    // The position is one past the highest in use: 1 in an empty table, where max gives NULL, and
    // 4 after 1 and 3. Gaps left by deletes do no harm, as only the order counts.
    db.execute("INSERT INTO _kaldu_relations (name, \"table\", foreign_table, attributes, partial_replica, "
               "position) VALUES (?1, ?2, ?3, ?4, ?5, "
               "(SELECT coalesce(max(position), 0) + 1 FROM _kaldu_relations))",
               {Value(relation.name), Value(relation.table), Value(relation.foreignTable),
                Value(relation.attributes), Value(relation.partialReplica)});
    Statement field(db.handle(),
                    "INSERT INTO _kaldu_relation_fields (relation, position, name, foreign_name) "
                    "VALUES (?1, ?2, ?3, ?4)");
    int position = 0;
    for (const auto& f : relation.fields) {
        field.bindAll({Value(relation.name), Value(++position), Value(f.name), Value(f.foreignName)});
        field.execute();
    }
    t.commit();
}

void replaceRelations(Database& db, const std::vector<Relation>& all) {
    Transaction t(db);
    // Testing one table is enough, since one script in one transaction makes both.
    if (db.tableExists("_kaldu_relations"))
        db.executeScript("DELETE FROM _kaldu_relations; DELETE FROM _kaldu_relation_fields;");
    for (const auto& r : all)
        appendRelation(db, r);
    t.commit();
}

void deleteRelation(Database& db, std::string_view name) {
    const auto missing = [&] {
        return Error(errnum::NoSuchField,
                     "Item not found in this collection: relation '" + std::string(name) + "'");
    };
    if (!db.tableExists("_kaldu_relations"))
        throw missing();
    Transaction t(db);
    // The count of deleted rows doubles as the existence test.
    if (db.execute("DELETE FROM _kaldu_relations WHERE name = ?1", {Value(name)}) == 0)
        throw missing();
    // No foreign key removes these rows. Left behind, they would hold positions 1, 2 and so on,
    // and appending the same name again would break the primary key.
    db.execute("DELETE FROM _kaldu_relation_fields WHERE relation = ?1", {Value(name)});
    t.commit();
}

}  // namespace kaldu::storage

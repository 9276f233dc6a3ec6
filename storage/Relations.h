// The relations of a database, as Jet keeps them in its Relations
// collection: a named link from a primary table to a foreign table over
// ordered field pairs, with the engine's attribute flags and partial-replica
// flag kept as given (never interpreted here).
//
// They live in two catalogue tables of the database file, made on first
// write: _kaldu_relations(name, "table", foreign_table, attributes,
// partial_replica, position) and _kaldu_relation_fields(relation, position,
// name, foreign_name). A relation is listed in the order it was appended;
// its fields in their own order. The catalogue records the relation; it adds
// no constraint of SQLite's to the tables.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kaldu::storage {

class Database;

struct RelationField {
    std::string name;         // field of the primary table
    std::string foreignName;  // matching field of the foreign table
};

struct Relation {
    std::string name;
    std::string table;         // primary table
    std::string foreignTable;  // foreign table
    std::int32_t attributes = 0;
    bool partialReplica = false;
    std::vector<RelationField> fields;
};

// Every relation of the database, in the order they were appended.
std::vector<Relation> relations(Database& db);

// Appends a relation. 3012 when a relation of that name exists, 3078 when a
// table is missing, 3265 when a field is missing, 3001 for a relation
// without name or fields. Nothing is written on a refusal.
void appendRelation(Database& db, const Relation& relation);

// Replaces every relation of the database by `relations`, in one
// transaction: on any refusal (as appendRelation's) nothing changes.
void replaceRelations(Database& db, const std::vector<Relation>& relations);

// Deletes a relation by name (without regard to case); 3265 when absent.
void deleteRelation(Database& db, std::string_view name);

}  // namespace kaldu::storage

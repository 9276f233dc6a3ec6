// Running one stored SQL statement under an authorizer, for SQL text that
// is kept in a database rather than written in the program (saved queries).
//
// The statement may read and change rows of the database's own tables and
// nothing else (unless Restriction::TableChanges is given): ATTACH and DETACH, PRAGMA, every schema change
// (CREATE, DROP, ALTER, REINDEX, ANALYZE), transaction control and savepoints, and any access to a schema
// other than "main" are refused with 3075 (syntax error in query), as is text holding more than one
// statement. A refused statement has changed nothing.
#pragma once

#include <cstdint>
#include <string_view>

namespace kaldu::storage {

class Database;

// What a restricted statement may do besides reading and changing rows.
enum class Restriction {
    RowsOnly,      // as above
    TableChanges,  // also create, drop and alter tables and indexes of the
                   // database itself (a work database, whose tables the
                   // caller's statement may make)
};

// Prepares, checks and runs `sql`; gives the number of rows it changed.
std::int64_t executeRestricted(Database& db, std::string_view sql, Restriction r = Restriction::RowsOnly);

}  // namespace kaldu::storage

// Jet's column rules for statements that write rows: SQLite keeps any text
// in any column, Jet refuses text longer than the declared size (3163),
// text a numeric column cannot take as a number (3421) and, in a text
// column whose field property "AllowZeroLength" is false, "" (3315).
//
// A statement of the usual writing forms,
//     INSERT|REPLACE [OR ...] INTO t [(columns)] VALUES (v, ...)[, (...)]
//     UPDATE [OR ...] t SET c = v, ... [WHERE ...]
// where every v is a parameter or a literal, is mapped parameter by
// parameter onto its table's columns, and the rules are checked in C++ as
// each value is bound (literals once, when the statement is prepared).
// Any other statement that writes (INSERT ... SELECT, expressions, upserts
// that update, WITH ...) is a set statement: it runs inside a savepoint
// while a pre-update hook checks each row it writes into its table (every
// table of main when its target cannot be told), and a row that breaks a
// rule undoes the whole statement and raises the refusal once the statement
// is done. The rules see the value as SQLite will store it: "12" goes into
// an INTEGER column, "abc" does not.
//
// The same check is the SQL function kaldu_column_rules(rules, v1, v2, ...)
// on every connection, for a scan of rows before they are copied: `rules`
// is columnRulesSpec() of the columns passed, and the result is the index
// (from 0) of the first value that breaks its column's rule, or Null.
#pragma once

#include "storage/TableSchema.h"
#include "storage/Value.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace kaldu::storage {

class Database;

// Whether `column` has a rule a stored value can break.
bool hasRule(const ColumnInfo& column) noexcept;

// Raises 3163, 3421 or 3315 when `v` breaks `column`'s rules.
void checkColumnValue(const ColumnInfo& column, const Value& v);

// True when SQLite's numeric affinity turns `text` into a number.
bool looksNumeric(std::string_view text) noexcept;

// The columns a prepared statement's parameters are stored into.
class ColumnRules {
public:
    ColumnRules(std::shared_ptr<const TableSchema> schema, std::vector<int> columnOfParameter)
        : schema_(std::move(schema)), columnOf_(std::move(columnOfParameter)) {}
    void check(int parameter, const Value& v) const {
        if (parameter > 0 && std::size_t(parameter) < columnOf_.size() &&
            columnOf_[std::size_t(parameter)] >= 0)
            checkColumnValue(schema_->columns[std::size_t(columnOf_[std::size_t(parameter)])], v);
    }

private:
    std::shared_ptr<const TableSchema> schema_;
    std::vector<int> columnOf_;  // by parameter number; -1: not a column value
};

// The tables of main whose written rows a set statement checks.
struct SetRules {
    std::vector<std::shared_ptr<const TableSchema>> tables;
};

// What a prepared statement needs for the rules.
struct WriteRules {
    std::shared_ptr<const ColumnRules> bound;  // checked at bind time
    std::shared_ptr<const SetRules> set;       // checked over the rows written
};

// Steps `stmt` (not yet started) once, inside a savepoint, checking every
// row it writes into `rules`' tables; a row that breaks a rule rolls the
// statement back and raises its refusal, as any other failure is raised
// (the statement reset). Gives SQLITE_ROW or SQLITE_DONE.
int stepCheckingRows(sqlite3* db, sqlite3_stmt* stmt, const SetRules& rules);

// The first argument of kaldu_column_rules for `columns`, in their order.
std::string columnRulesSpec(const std::vector<const ColumnInfo*>& columns);

// Makes kaldu_column_rules on a new connection.
void registerColumnRulesFunction(sqlite3* db);

// Works out the rules of a statement prepared on `db`; raises 3163/3421 for
// a literal that breaks them.
WriteRules analyseWrite(Database& db, sqlite3_stmt* stmt, std::string_view sql);

}  // namespace kaldu::storage

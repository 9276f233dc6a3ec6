// Jet's column rules for statements that write rows: SQLite keeps any text
// in any column, Jet refuses text longer than the declared size (3163) and
// text a numeric column cannot take as a number (3421).
//
// A statement of the usual writing forms,
//     INSERT|REPLACE [OR ...] INTO t [(columns)] VALUES (v, ...)[, (...)]
//     UPDATE [OR ...] t SET c = v, ... [WHERE ...]
// where every v is a parameter or a literal, is mapped parameter by
// parameter onto its table's columns, and the rules are checked in C++ as
// each value is bound (literals once, when the statement is prepared).
// Any other statement that writes (INSERT ... SELECT, expressions, upserts
// that update, WITH ...) is left to temporary triggers on its table, or on
// every table when its target cannot be told. The rules see the value as
// SQLite will store it: "12" goes into an INTEGER column, "abc" does not.
#pragma once

#include "storage/TableSchema.h"
#include "storage/Value.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3_stmt;

namespace kaldu::storage {

class Database;

// Raises 3163 or 3421 when `v` breaks `column`'s rules.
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

// What a prepared statement needs for the rules.
struct WriteRules {
    std::shared_ptr<const ColumnRules> bound;  // checked at bind time
    std::string triggersOn;                    // table needing the fallback triggers
    bool triggersOnAll = false;                // target unknown: every table
};

// Works out the rules of a statement prepared on `db`; raises 3163/3421 for
// a literal that breaks them.
WriteRules analyseWrite(Database& db, sqlite3_stmt* stmt, std::string_view sql);

// The trigger body that raises the rules of `schema`'s columns; empty when
// the table has no rules.
std::string ruleTriggerChecks(const TableSchema& schema);

}  // namespace kaldu::storage

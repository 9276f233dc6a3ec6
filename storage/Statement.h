// A prepared SQLite statement, owned: prepared once, then bound, stepped and
// reset as often as needed. The record sets and loaders keep one per kind of
// row operation, so nothing is parsed again per row. A statement that
// stores rows into a table may carry that table's column rules; each bound
// value is then checked against the column it goes to (3163, 3421) before
// it reaches SQLite. A set statement (INSERT ... SELECT, WITH, upserts) may
// carry the rules of the tables it writes instead, checked over its rows.
#pragma once

#include "storage/Value.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace kaldu::storage {

class ColumnRules;
struct SetRules;

class Statement {
public:
    Statement() = default;
    Statement(sqlite3* db, std::string_view sql);  // one statement; errors mapped
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool valid() const noexcept { return stmt_ != nullptr; }
    sqlite3_stmt* handle() const noexcept { return stmt_; }
    int parameterCount() const noexcept;
    void setColumnRules(std::shared_ptr<const ColumnRules> rules) noexcept { rules_ = std::move(rules); }
    // A set statement's rules: the rows it writes are checked as it runs.
    void setRowRules(std::shared_ptr<const SetRules> rules) noexcept { rowRules_ = std::move(rules); }

    // Parameters count from 1, as SQLite's. bind() copies text, so a
    // temporary will do; bindNoCopy() does not, for buffers that outlive the
    // step (the record sets' edit buffers).
    void bind(int index, const Value& v) { bind(index, v, true); }
    void bindNoCopy(int index, const Value& v) { bind(index, v, false); }
    void bindAll(const std::vector<Value>& values);
    void bindAll(std::initializer_list<Value> values);

    // Steps once: true when a row is ready, false when done. Errors are
    // thrown as kaldu::Error and leave the statement reset.
    bool step();
    // Steps to the end and gives the rows it changed itself (not those its
    // triggers wrote); resets afterwards.
    std::int64_t execute();
    void reset() noexcept;  // also clears bindings

    int columnCount() const noexcept;
    std::string_view columnName(int i) const;
    Value column(int i) const;
    void readColumn(int i, Value& into) const;  // reuses into's capacity
    // A column read where SQLite holds it, without a copy: its type, and
    // the bytes of a text column, valid until the next step or reset.
    Value::Type columnType(int i) const noexcept;
    std::string_view columnText(int i) const noexcept;

private:
    [[noreturn]] void fail(int rc);
    void bind(int index, const Value& v, bool copy);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    std::shared_ptr<const ColumnRules> rules_;
    std::shared_ptr<const SetRules> rowRules_;
};

}  // namespace kaldu::storage

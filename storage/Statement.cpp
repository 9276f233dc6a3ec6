// Prepared statements: binding Values, stepping with mapped errors, reading
// columns back into Values.
#include "storage/Statement.h"

#include "platform/Error.h"
#include "storage/ColumnRules.h"
#include "storage/Refusals.h"
#include "storage/SqliteError.h"

#include <sqlite3.h>
#include <string>

namespace kaldu::storage {

namespace {

// A semicolon counts as blank, so "DELETE FROM t;;" is still one statement. A comment after the
// semicolon does not, and is refused as a second statement.
bool isBlank(std::string_view s) {
    for (char c : s)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != ';')
            return false;
    return true;
}

// Compares a prefix without regard to case and does not check that the word ends there. Only white
// space is skipped, so SQL opening with a comment or WITH does not match DELETE.
bool startsWithWord(const char* sql, std::string_view word) {
    while (*sql == ' ' || *sql == '\t' || *sql == '\r' || *sql == '\n')
        ++sql;
    return sqlite3_strnicmp(sql, word.data(), int(word.size())) == 0;
}

}  // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
    const char* tail = nullptr;
    const int rc =
        sqlite3_prepare_v3(db, sql.data(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt_, &tail);
    // A failed prepare leaves stmt_ null, so there is nothing to finalize before throwing.
    if (rc != SQLITE_OK)
        throwSqlite(db, rc, sql);
    // SQL that is empty or holds only a comment prepares without error but yields no statement.
    if (stmt_ == nullptr)
        refuseEmptyStatement();
    // The tail points into the caller's text, just after the first statement. For "SELECT 1;
    // SELECT 2" it starts at 9 of 18 characters, leaving 9 that are not blank.
    if (tail && !isBlank(std::string_view(tail, sql.data() + sql.size() - tail))) {
        // The destructor does not run for an object whose constructor throws, so the statement is
        // finalized here.
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        refuseSeveralStatements(sql);
    }
}

Statement::~Statement() {
    if (stmt_)
        sqlite3_finalize(stmt_);
}

Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), stmt_(other.stmt_), rules_(std::move(other.rules_)),
      rowRules_(std::move(other.rowRules_)) {
    // Ownership moves with the pointer; without this both destructors would finalize the same
    // statement.
    other.stmt_ = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        if (stmt_)
            sqlite3_finalize(stmt_);
        db_ = other.db_;
        stmt_ = other.stmt_;
        rules_ = std::move(other.rules_);
        rowRules_ = std::move(other.rowRules_);
        other.stmt_ = nullptr;
    }
    return *this;
}

int Statement::parameterCount() const noexcept {
    return sqlite3_bind_parameter_count(stmt_);
}

void Statement::bind(int index, const Value& v, bool copy) {
    // Checked before SQLite sees the value, so a refused value leaves the earlier binding in
    // place.
    if (rules_)
        rules_->check(index, v);
    // With SQLITE_STATIC the engine keeps only the pointer: the text must stay unchanged until the
    // parameter is bound again or the bindings are cleared.
    const auto keep = copy ? SQLITE_TRANSIENT : SQLITE_STATIC;
    int rc = SQLITE_OK;
    switch (v.type()) {
    case Value::Type::Null:
        rc = sqlite3_bind_null(stmt_, index);
        break;
    case Value::Type::Integer:
        rc = sqlite3_bind_int64(stmt_, index, v.rawInt());
        break;
    case Value::Type::Double:
        rc = sqlite3_bind_double(stmt_, index, v.rawDouble());
        break;
    case Value::Type::Text:
        rc = sqlite3_bind_text(stmt_, index, v.rawText().data(), int(v.rawText().size()), keep);
        break;
    case Value::Type::Blob:
        rc = sqlite3_bind_blob(stmt_, index, v.rawText().data(), int(v.rawText().size()), keep);
        break;
    }
    // SQLITE_RANGE means the index lies outside 1 to parameterCount().
    if (rc == SQLITE_RANGE)
        refuseTooManyParameters(sqlite3_sql(stmt_));
    if (rc != SQLITE_OK)
        throwSqlite(db_, rc, sqlite3_sql(stmt_));
}

void Statement::bindAll(const std::vector<Value>& values) {
    // SQLite would silently read an unbound parameter as NULL, so too few values are refused as
    // well as too many.
    if (int(values.size()) != parameterCount())
        refuseParameterCount(parameterCount(), values.size(), sqlite3_sql(stmt_));
    for (std::size_t i = 0; i < values.size(); ++i)
        bind(int(i) + 1, values[i]);
}

void Statement::bindAll(std::initializer_list<Value> values) {
    bindAll(std::vector<Value>(values));
}

// A statement is busy between its first row and its end or reset, so with row rules only the first
// step of a run goes through the checking path.
bool Statement::step() {
    // A set statement writes all its rows in its first step.
    const int rc = rowRules_ && !sqlite3_stmt_busy(stmt_) ? stepCheckingRows(db_, stmt_, *rowRules_)
                                                          : sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(rc);
}

void Statement::fail(int rc) {
    // sqlite3_reset gives back the extended code and keeps the message.
    const int extended = sqlite3_reset(stmt_);
    (void)rc;
    const char* sql = sqlite3_sql(stmt_);
    // The engine's code is the same for both foreign key failures; the verb shows that a DELETE
    // hit a row still referenced.
    if ((extended == SQLITE_CONSTRAINT_FOREIGNKEY) && startsWithWord(sql, "DELETE"))
        refuseRowReferenced(sqlite3_errmsg(db_));
    // Drops pointers to buffers bound without a copy, which the caller may free once the error is
    // thrown.
    sqlite3_clear_bindings(stmt_);
    throwSqlite(db_, extended, sql);
}

std::int64_t Statement::execute() {
    // The rows the statement itself wrote: the running total also counts
    // what its triggers wrote (a table whose changes are captured logs one
    // row per row changed), so it only tells whether anything was written;
    // a statement that wrote nothing (DDL) reports 0, not the count of an
    // earlier one.
    const std::int64_t before = sqlite3_total_changes64(db_);
    while (step()) {
    }
    // An UPDATE of 3 rows whose trigger logs each one raises the total by 6, while
    // sqlite3_changes64 gives 3, the number returned.
    const std::int64_t changes = sqlite3_total_changes64(db_) == before ? 0 : sqlite3_changes64(db_);
    reset();
    return changes;
}

void Statement::reset() noexcept {
    // The result is ignored: sqlite3_reset only repeats the error of the last step, which step()
    // has already thrown.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int Statement::columnCount() const noexcept {
    return sqlite3_column_count(stmt_);
}

std::string_view Statement::columnName(int i) const {
    const char* n = sqlite3_column_name(stmt_, i);
    return n ? std::string_view(n) : std::string_view();
}

Value Statement::column(int i) const {
    Value v;
    readColumn(i, v);
    return v;
}

// Ask for the type before reading the text: columnText() may convert a number in place, after
// which SQLite no longer defines the type.
Value::Type Statement::columnType(int i) const noexcept {
    switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_NULL:
        return Value::Type::Null;
    case SQLITE_INTEGER:
        return Value::Type::Integer;
    case SQLITE_FLOAT:
        return Value::Type::Double;
    case SQLITE_BLOB:
        return Value::Type::Blob;
    default:
        return Value::Type::Text;
    }
}

std::string_view Statement::columnText(int i) const noexcept {
    // The text is fetched before its length, since the conversion to UTF-8 can change the byte
    // count. NULL gives an empty view, the same as an empty string; columnType() tells them apart.
    const unsigned char* p = sqlite3_column_text(stmt_, i);
    return p ? std::string_view(reinterpret_cast<const char*>(p), std::size_t(sqlite3_column_bytes(stmt_, i)))
             : std::string_view();
}

void Statement::readColumn(int i, Value& into) const {
    switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_NULL:
        into.setNull();
        break;
    case SQLITE_INTEGER:
        into.setInt(sqlite3_column_int64(stmt_, i));
        break;
    case SQLITE_FLOAT:
        into.setDouble(sqlite3_column_double(stmt_, i));
        break;
    case SQLITE_BLOB: {
        // A blob of zero length comes back as a null pointer with size 0, which still makes a
        // valid empty view.
        const void* p = sqlite3_column_blob(stmt_, i);
        const int n = sqlite3_column_bytes(stmt_, i);
        into.setBlob(std::string_view(static_cast<const char*>(p), std::size_t(n)));
        break;
    }
    default: {
        const unsigned char* p = sqlite3_column_text(stmt_, i);
        const int n = sqlite3_column_bytes(stmt_, i);
        into.setText(std::string_view(reinterpret_cast<const char*>(p), std::size_t(n)));
        break;
    }
    }
}

}  // namespace kaldu::storage

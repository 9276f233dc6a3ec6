// Table-type record set: keyset navigation over the current index, Seek,
// and the edit buffer behind AddNew/Edit/Update.
#include "storage/TableRecordset.h"

#include "platform/Error.h"
#include "storage/Database.h"
#include "storage/Refusals.h"

#include <algorithm>
#include <sqlite3.h>

namespace kaldu::storage {

namespace {

// Walks one table by running LIMIT 1 queries, each bound with the key values and rowid of the row
// last loaded, so no result set stays open between calls. Row queries go through load, which fills
// row_ and rowid_; when nothing comes back, the moves and Seek set BOF or EOF. The look-up of the
// first row is delayed until settle finds that the position is wanted. AddNew and Edit fill a
// separate buffer that Update writes out, so row_ stays the stored row and keeps serving as the
// position.
enum SeekOp { Eq, Ge, Gt, Le, Lt };

// The values double as positions in the operator table of seekStatement, so the order of SeekOp
// and of that table must agree.
int parseSeekOp(std::string_view op) {
    if (op == "=")
        return Eq;
    if (op == ">=")
        return Ge;
    if (op == ">")
        return Gt;
    if (op == "<=")
        return Le;
    if (op == "<")
        return Lt;
    refuseSeekComparison(op);
}

// How many rows added before the first read are remembered to be passed
// over; a loader adds far more and never reads the position.
constexpr std::size_t kAddedKept = 64;

// Prepares on the first call only: once st is valid the given text is ignored, so a statement
// whose SQL depends on the index must be cleared when the index changes, as setIndex does.
Statement& ensure(Statement& st, sqlite3* db, const std::string& sql) {
    if (!st.valid())
        st = Statement(db, sql);
    return st;
}

}  // namespace

// The schema is looked up through db_, not db, which has been moved from by then; this relies on
// db_ being declared before schema_. Defaults are converted once here, so a default the column
// refuses makes the construction fail.
TableRecordset::TableRecordset(std::shared_ptr<Database> db, std::string_view tableName)
    : db_(std::move(db)), schema_(db_->tableSchema(tableName)) {
    const std::size_t n = schema_->columns.size();
    row_.resize(n);
    buffer_.resize(n);
    defaults_.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        if (schema_->columns[i].defaultValue)
            convertForColumn(schema_->columns[i], *schema_->columns[i].defaultValue, defaults_[i]);
}

TableRecordset::TableRecordset(TableRecordset&&) noexcept = default;
TableRecordset& TableRecordset::operator=(TableRecordset&&) noexcept = default;
TableRecordset::~TableRecordset() = default;

// Statements are released while the database is still held, as they belong to its connection.
// Clearing pendingFirst_ matters too: otherwise a later eof() would start the first-row look-up on
// a closed record set and raise instead of answering.
void TableRecordset::close() {
    dropEdit();
    for (Statement* st :
         {&first_, &last_, &next_, &prev_, &byRowid_, &count_, &insert_, &update_, &delete_, &nextCounter_})
        *st = Statement();
    seeks_.clear();
    pendingFirst_ = false;
    db_.reset();
}

sqlite3* TableRecordset::handle() const {
    if (!db_)
        refuseRecordsetClosed();
    return db_->handle();
}

void TableRecordset::requireOpen() const {
    if (!db_ || !db_->isOpen())
        refuseRecordsetClosed();
}

void TableRecordset::requireRow() const {
    settle();
    if (bof_ || eof_ || deleted_)
        refuseNoCurrentRecord();
}

const IndexInfo* TableRecordset::currentIndex() const noexcept {
    return indexPos_ < 0 ? nullptr : &schema_->indexes[std::size_t(indexPos_)];
}

const std::string& TableRecordset::index() const noexcept {
    return indexName_;
}

// The rowid goes last, after the columns in schema order: load relies on that and reads it at
// position row_.size().
std::string TableRecordset::selectList() const {
    std::string s;
    for (const auto& c : schema_->columns)
        s += quoteIdentifier(c.name) + ", ";
    s += "rowid FROM " + quoteIdentifier(schema_->name);
    return "SELECT " + s;
}

// "k1, k2[, rowid]" with " DESC" after each term when asked. A key column
// whose index collation differs from the column's names it explicitly.
std::string TableRecordset::keyList(int keys, bool withRowid, bool desc) const {
    std::string s;
    const IndexInfo* ix = currentIndex();
    for (int k = 0; ix && k < keys; ++k) {
        const auto& ic = ix->columns[std::size_t(k)];
        const auto& col = schema_->columns[std::size_t(ic.column)];
        if (!s.empty())
            s += ", ";
        s += quoteIdentifier(col.name);
        if (!equalsNoCase(ic.collation, col.collation))
            s += " COLLATE " + ic.collation;
        if (desc)
            s += " DESC";
    }
    // The rowid ends the ordering so that rows with equal keys still have one fixed sequence;
    // without it a step from one duplicate could skip the others.
    if (withRowid) {
        if (!s.empty())
            s += ", ";
        s += desc ? "rowid DESC" : "rowid";
    }
    return s;
}

Statement& TableRecordset::firstStatement() {
    const int keys = currentIndex() ? int(currentIndex()->columns.size()) : 0;
    return ensure(first_, handle(), selectList() + " ORDER BY " + keyList(keys, true, false) + " LIMIT 1");
}

Statement& TableRecordset::lastStatement() {
    const int keys = currentIndex() ? int(currentIndex()->columns.size()) : 0;
    return ensure(last_, handle(), selectList() + " ORDER BY " + keyList(keys, true, true) + " LIMIT 1");
}

Statement& TableRecordset::nextStatement() {
    if (next_.valid())
        return next_;
    const int keys = currentIndex() ? int(currentIndex()->columns.size()) : 0;
    return ensure(next_, handle(),
                  selectList() + " WHERE " + afterCondition(true) + " ORDER BY " +
                      keyList(keys, true, false) + " LIMIT 1");
}

// The descending order is what picks the nearest earlier row: with keys 1, 2, 3 and the current
// row at 3, the condition leaves 1 and 2, and LIMIT 1 takes 2.
Statement& TableRecordset::previousStatement() {
    if (prev_.valid())
        return prev_;
    const int keys = currentIndex() ? int(currentIndex()->columns.size()) : 0;
    return ensure(prev_, handle(),
                  selectList() + " WHERE " + afterCondition(false) + " ORDER BY " +
                      keyList(keys, true, true) + " LIMIT 1");
}

// The rows after (before) the current key: "(k1, k2, rowid) > (?, ?, ?)".
// A Null compares as unknown in a row value, so a key that may hold Null
// needs the comparison spelled out, with Null first as in the order:
// (k1 > v1 OR k1 IS v1 AND (k2 > v2 OR ... rowid > r)). Slower than the row
// value (the index gives the order, not the start): key columns declared
// NOT NULL keep the fast form.
std::string TableRecordset::afterCondition(bool after) const {
    const IndexInfo* ix = currentIndex();
    const int keys = ix ? int(ix->columns.size()) : 0;
    bool nullable = false;
    for (int k = 0; k < keys; ++k)
        nullable = nullable || !schema_->columns[std::size_t(ix->columns[std::size_t(k)].column)].notNull;
    if (!nullable) {
        std::string marks;
        for (int k = 0; k <= keys; ++k)
            marks += k ? ", ?" : "?";
        return "(" + keyList(keys, true, false) + ") " + (after ? ">" : "<") + " (" + marks + ")";
    }
    // Built from the innermost term outwards, hence the loop from the last key to the first.
    // Numbered marks let each key be bound once though it appears several times; for two keys they
    // are ?1 and ?2, with the rowid as ?3, the order bindCurrentKey uses.
    std::string e = after ? "rowid > ?" : "rowid < ?";
    e += std::to_string(keys + 1);
    for (int k = keys - 1; k >= 0; --k) {
        const auto& ic = ix->columns[std::size_t(k)];
        const auto& col = schema_->columns[std::size_t(ic.column)];
        std::string c = quoteIdentifier(col.name);
        if (!equalsNoCase(ic.collation, col.collation))
            c += " COLLATE " + ic.collation;
        const std::string p = "?" + std::to_string(k + 1);
        // Going forward from a Null key, any non-Null value lies beyond; going back from a
        // non-Null key, the Nulls do. The plain comparison yields unknown in both cases and would
        // lose those rows.
        const std::string beyond =
            after ? "(" + c + " > " + p + " OR (" + p + " IS NULL AND " + c + " IS NOT NULL))"
                  : "(" + c + " < " + p + " OR (" + p + " IS NOT NULL AND " + c + " IS NULL))";
        e = "(" + beyond + " OR (" + c + " IS " + p + " AND " + e + "))";
    }
    return e;
}

void TableRecordset::findFirst() {
    pendingFirst_ = false;
    const bool passOver = !addedWhilePending_.empty() && !tooManyAdded_;
    std::vector<Bookmark> added;
    added.swap(addedWhilePending_);
    tooManyAdded_ = false;
    if (!load(firstStatement())) {
        bof_ = eof_ = true;
        return;
    }
    if (!passOver)
        return;
    auto isAdded = [&] { return std::find(added.begin(), added.end(), rowid_) != added.end(); };
    // Steps past rows this record set added itself. In rowid order, with stored row 5 and rows 3
    // and 4 added before the first read, 3 and 4 are passed and 5 becomes current; when only added
    // rows exist, the set stands at BOF and EOF.
    while (isAdded()) {
        bindCurrentKey(nextStatement());
        if (!load(next_)) {
            bof_ = eof_ = true;
            return;
        }
    }
}

// When no row comes, the flags, row_ and rowid_ are left untouched, and the caller decides which
// end the position is at.
bool TableRecordset::load(Statement& st) {
    const bool found = st.step();
    if (found) {
        const int n = int(row_.size());
        for (int i = 0; i < n; ++i)
            st.readColumn(i, row_[std::size_t(i)]);
        Value id;
        st.readColumn(n, id);
        rowid_ = id.rawInt();
        bof_ = eof_ = false;
        deleted_ = false;
    }
    // Resetting on both outcomes ends the read, so the statement does not stay active between
    // calls and can be bound again.
    st.reset();
    return found;
}

// The values go in index column order with the rowid last, matching the marks made by
// afterCondition. They come from the row last loaded, even one since deleted, which lets a move
// continue from the gap.
void TableRecordset::bindCurrentKey(Statement& st) const {
    int p = 1;
    if (const IndexInfo* ix = currentIndex())
        for (const auto& ic : ix->columns)
            st.bindNoCopy(p++, row_[std::size_t(ic.column)]);
    st.bind(p, Value(static_cast<long long>(rowid_)));
}

void TableRecordset::setIndex(std::string_view name) {
    requireOpen();
    int pos = -1;
    if (!name.empty()) {
        // The name is resolved before anything is changed, so an unknown name leaves the index,
        // the position and a pending edit as they were.
        const IndexInfo* ix = schema_->findIndex(name);
        if (!ix)
            refuseNoIndex(name, schema_->name);
        pos = int(ix - schema_->indexes.data());
    }
    dropEdit();
    indexPos_ = pos;
    indexName_ = pos < 0 ? std::string() : schema_->indexes[std::size_t(pos)].logicalName;
    for (Statement* st : {&first_, &last_, &next_, &prev_})
        *st = Statement();
    seeks_.clear();
    pendingFirst_ = true;
    addedWhilePending_.clear();
    tooManyAdded_ = false;
}

void TableRecordset::moveFirst() {
    requireOpen();
    dropEdit();
    pendingFirst_ = false;
    addedWhilePending_.clear();
    if (!load(firstStatement()))
        bof_ = eof_ = true;
}

void TableRecordset::moveLast() {
    requireOpen();
    dropEdit();
    pendingFirst_ = false;
    addedWhilePending_.clear();
    if (!load(lastStatement()))
        bof_ = eof_ = true;
}

// EOF is tested first, so an empty table, with both flags set, is refused. From BOF alone the next
// row is the first one.
void TableRecordset::moveNext() {
    requireOpen();
    settle();
    if (eof_)
        refuseNoCurrentRecord();
    dropEdit();
    if (bof_) {
        moveFirst();
        return;
    }
    bindCurrentKey(nextStatement());
    if (!load(next_)) {
        eof_ = true;
        deleted_ = false;
    }
}

void TableRecordset::movePrevious() {
    requireOpen();
    settle();
    if (bof_)
        refuseNoCurrentRecord();
    dropEdit();
    if (eof_) {
        moveLast();
        return;
    }
    bindCurrentKey(previousStatement());
    if (!load(prev_)) {
        bof_ = true;
        deleted_ = false;
    }
}

std::int64_t TableRecordset::recordCount() {
    requireOpen();
    Statement& st = ensure(count_, handle(), "SELECT count(*) FROM " + quoteIdentifier(schema_->name));
    st.step();
    const std::int64_t n = st.column(0).rawInt();
    st.reset();
    return n;
}

// Kept per operator and number of keys. The returned reference points into seeks_, so it holds
// only until another call adds an entry.
Statement& TableRecordset::seekStatement(int op, int keys) {
    for (auto& s : seeks_)
        if (s.op == op && s.keys == keys)
            return s.stmt;
    static const char* const ops[] = {"=", ">=", ">", "<=", "<"};
    const IndexInfo* ix = currentIndex();
    // For "<=" and "<" the wanted row is the last that qualifies, hence the reversed order: keys
    // 10, 20, 30 with "<" 30 give 20, not 10. The order names all index columns even when fewer
    // are compared, which settles the choice among equal leading keys.
    const bool backwards = op == Le || op == Lt;
    std::string marks;
    for (int k = 0; k < keys; ++k)
        marks += k ? ", ?" : "?";
    const int all = int(ix->columns.size());
    const std::string sql = selectList() + " WHERE (" + keyList(keys, false, false) + ") " + ops[op] + " (" +
                            marks + ") ORDER BY " + keyList(all, true, backwards) + " LIMIT 1";
    seeks_.push_back({op, keys, Statement(handle(), sql)});
    return seeks_.back().stmt;
}

void TableRecordset::seek(std::string_view op, const std::vector<Value>& keys) {
    requireOpen();
    const IndexInfo* ix = currentIndex();
    if (!ix)
        refuseSeekWithoutIndex();
    const int kind = parseSeekOp(op);
    if (keys.empty() || keys.size() > ix->columns.size())
        refuseSeekKeys(ix->logicalName, ix->columns.size(), keys.size());
    dropEdit();
    pendingFirst_ = false;
    addedWhilePending_.clear();
    Statement& st = seekStatement(kind, int(keys.size()));
    // Keys compare as the column stores them: "12" finds 12 in a numeric key.
    seekKeys_.resize(keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const auto& col = schema_->columns[std::size_t(ix->columns[k].column)];
        try {
            // The length limit is lifted for the key: a search text longer than the column allows
            // can still be compared, it just equals nothing stored within the limit.
            ColumnInfo unbounded = col;
            unbounded.maxChars = 0;
            convertForColumn(unbounded, keys[k], seekKeys_[k]);
        } catch (const Error&) {
            // A key the column would refuse is compared as given, so Seek ends in a row or noMatch
            // and not in a conversion error.
            seekKeys_[k].assign(keys[k]);
        }
        st.bindNoCopy(int(k) + 1, seekKeys_[k]);
    }
    noMatch_ = !load(st);
    // The flag chosen is the end the search ran towards, so after a failed ">=" movePrevious loads
    // the last row, and after a failed "<" moveNext loads the first.
    if (noMatch_) {
        const bool backwards = kind == Le || kind == Lt;
        bof_ = backwards;
        eof_ = !backwards;
        deleted_ = false;
    }
}

void TableRecordset::seek(std::string_view op, std::initializer_list<Value> keys) {
    seek(op, std::vector<Value>(keys));
}

TableRecordset::Bookmark TableRecordset::bookmark() const {
    requireRow();
    return rowid_;
}

TableRecordset::Bookmark TableRecordset::lastModified() const {
    if (!hasLastModified_)
        refuseNoCurrentRecord();
    return lastModified_;
}

void TableRecordset::moveToBookmark(Bookmark b) {
    requireOpen();
    dropEdit();
    Statement& st = ensure(byRowid_, handle(), selectList() + " WHERE rowid = ?1");
    st.bind(1, Value(static_cast<long long>(b)));
    pendingFirst_ = false;
    addedWhilePending_.clear();
    if (!load(st))
        refuseBookmarkGone();
}

void TableRecordset::fillDefaults() {
    for (std::size_t i = 0; i < buffer_.size(); ++i)
        buffer_[i].assign(defaults_[i]);
}

void TableRecordset::reserveCounter() {
    if (schema_->counterColumn < 0)
        return;
    sqlite3* h = handle();
    Value& counter = buffer_[std::size_t(schema_->counterColumn)];
    // Inside one transaction nobody else adds rows, and every change of this
    // connection moves its change count: the kept value is still the next.
    if (db_->transactionDepth() > 0 && db_->transactionSerial() == counterSerial_ &&
        sqlite3_total_changes64(h) == counterChanges_) {
        counter.setInt(nextCounterValue_);
        return;
    }
    const std::string table = quoteIdentifier(schema_->name);
    std::string sql = "SELECT coalesce(max(rowid), 0) + 1 FROM " + table;
    // With AUTOINCREMENT a number is not given out again after its row is deleted, so the larger
    // of the recorded sequence and the highest rowid counts: sequence 10 and highest rowid 7 give
    // 11. The plain query would give 8.
    if (schema_->autoincrement)
        sql = "SELECT max(coalesce((SELECT seq FROM sqlite_sequence WHERE name = ?1), 0), "
              "coalesce((SELECT max(rowid) FROM " +
              table + "), 0)) + 1";
    Statement& st = ensure(nextCounter_, h, sql);
    if (schema_->autoincrement)
        st.bind(1, Value(schema_->name));
    st.step();
    nextCounterValue_ = st.column(0).rawInt();
    st.reset();
    counter.setInt(nextCounterValue_);
    counterSerial_ = db_->transactionDepth() > 0 ? db_->transactionSerial() : 0;
    // Outside a transaction -1 is stored, which no change count equals, so the kept number is not
    // reused there.
    counterChanges_ = db_->transactionDepth() > 0 ? sqlite3_total_changes64(h) : -1;
}

void TableRecordset::addNew() {
    requireOpen();
    fillDefaults();
    reserveCounter();
    mode_ = EditMode::Add;
}

void TableRecordset::edit() {
    requireOpen();
    requireRow();
    for (std::size_t i = 0; i < buffer_.size(); ++i)
        buffer_[i].assign(row_[i]);
    mode_ = EditMode::Edit;
}

void TableRecordset::cancelUpdate() {
    if (mode_ == EditMode::None)
        refuseUpdateWithoutEdit();
    dropEdit();
}

void TableRecordset::update() {
    if (mode_ == EditMode::None)
        refuseUpdateWithoutEdit();
    requireOpen();
    sqlite3* h = handle();
    const int n = int(buffer_.size());
    if (mode_ == EditMode::Add) {
        if (!insert_.valid()) {
            std::string cols, marks;
            for (int i = 0; i < n; ++i) {
                cols += (i ? ", " : "") + quoteIdentifier(schema_->columns[std::size_t(i)].name);
                marks += i ? ", ?" : "?";
            }
            insert_ = Statement(h, "INSERT INTO " + quoteIdentifier(schema_->name) + " (" + cols +
                                       ") VALUES (" + marks + ")");
        }
        for (int i = 0; i < n; ++i)
            insert_.bindNoCopy(i + 1, buffer_[std::size_t(i)]);
        insert_.execute();  // on failure the buffer stays for another try
        lastModified_ = sqlite3_last_insert_rowid(h);
        hasLastModified_ = true;
        mode_ = EditMode::None;
        // This insert moved the connection's change count itself, so the count is taken again or
        // the kept number would look outdated. If 8 was reserved and inserted, 9 comes next; if
        // the caller put 20 in the field, 21 does; with 3 it stays 8.
        if (counterChanges_ >= 0 && db_->transactionSerial() == counterSerial_) {
            nextCounterValue_ = std::max(nextCounterValue_, lastModified_ + 1);
            counterChanges_ = sqlite3_total_changes64(h);
        }
        // Added rows matter only while the first look-up is outstanding. The 65th such row sets
        // tooManyAdded_, after which findFirst passes over none of them.
        if (pendingFirst_ && !tooManyAdded_) {
            if (addedWhilePending_.size() < kAddedKept)
                addedWhilePending_.push_back(lastModified_);
            else
                tooManyAdded_ = true;
        }
        return;
    }

    if (!update_.valid()) {
        std::string sets;
        for (int i = 0; i < n; ++i)
            sets += (i ? ", " : "") + quoteIdentifier(schema_->columns[std::size_t(i)].name) + " = ?";
        update_ =
            Statement(h, "UPDATE " + quoteIdentifier(schema_->name) + " SET " + sets + " WHERE rowid = ?");
    }
    for (int i = 0; i < n; ++i)
        update_.bindNoCopy(i + 1, buffer_[std::size_t(i)]);
    update_.bind(n + 1, Value(static_cast<long long>(rowid_)));
    update_.execute();
    // A counter column is the rowid itself, so writing 12 over 7 moves the row to rowid 12, and
    // both the bookmark and the re-read must use 12.
    Bookmark id = rowid_;
    if (schema_->counterColumn >= 0) {
        const Value& counter = buffer_[std::size_t(schema_->counterColumn)];
        if (counter.type() == Value::Type::Integer)
            id = counter.rawInt();
    }
    lastModified_ = id;
    hasLastModified_ = true;
    mode_ = EditMode::None;
    // Re-read the row: it stays current, in its new place in the key order.
    Statement& st = ensure(byRowid_, h, selectList() + " WHERE rowid = ?1");
    st.bind(1, Value(static_cast<long long>(id)));
    load(st);
}

void TableRecordset::del() {
    requireOpen();
    requireRow();
    dropEdit();
    Statement& st =
        ensure(delete_, handle(), "DELETE FROM " + quoteIdentifier(schema_->name) + " WHERE rowid = ?1");
    st.bind(1, Value(static_cast<long long>(rowid_)));
    st.execute();
    deleted_ = true;
}

void TableRecordset::requireField(int i) const {
    if (i < 0 || i >= fieldCount())
        refuseNoSuchFieldOrdinal(i);
}

const std::string& TableRecordset::fieldName(int i) const {
    requireField(i);
    return schema_->columns[std::size_t(i)].name;
}

int TableRecordset::fieldIndex(std::string_view name) const {
    const int i = schema_->columnIndex(name);
    if (i < 0)
        refuseNoSuchField(name, schema_->name);
    return i;
}

// While editing, the buffer answers without a current row being needed, so AddNew works on an
// empty table.
const Value& TableRecordset::field(int i) const {
    requireField(i);
    if (mode_ != EditMode::None)
        return buffer_[std::size_t(i)];
    requireRow();
    return row_[std::size_t(i)];
}

void TableRecordset::requireEditing(int i) const {
    requireField(i);
    if (mode_ == EditMode::None)
        refuseUpdateWithoutEdit();
}

// The value is converted straight into the buffer; convertForColumn writes its output only after
// its checks, so a refused value leaves the field as it was.
void TableRecordset::setField(int i, const Value& v) {
    requireEditing(i);
    convertForColumn(schema_->columns[std::size_t(i)], v, buffer_[std::size_t(i)]);
}

void TableRecordset::setField(int i, std::string_view text) {
    requireEditing(i);
    const ColumnInfo& col = schema_->columns[std::size_t(i)];
    // A text never has more characters than bytes, so characters are counted only when the bytes
    // exceed the limit: for a limit of 5, "héllo" has 6 bytes but 5 characters and passes.
    if (col.kind == ColumnKind::Text) {
        // The common case, kept free of allocations and copies.
        if ((col.maxChars && text.size() > col.maxChars && utf8Length(text) > col.maxChars) ||
            (text.empty() && !col.allowZeroLength)) {
            scratch_.setText(text);
            convertForColumn(col, scratch_, scratch_);  // raises 3163 or 3315 with its message
        }
        buffer_[std::size_t(i)].setText(text);
        return;
    }
    scratch_.setText(text);
    convertForColumn(col, scratch_, buffer_[std::size_t(i)]);
}

void TableRecordset::setField(int i, std::int64_t v) {
    requireEditing(i);
    const ColumnInfo& col = schema_->columns[std::size_t(i)];
    // These kinds store an integer unchanged, so conversion is skipped. The others need it: 5
    // becomes 1 in a yes/no column and text in a text column, where the length limit applies.
    if (col.kind == ColumnKind::Integer || col.kind == ColumnKind::Number || col.kind == ColumnKind::Any) {
        buffer_[std::size_t(i)].setInt(v);
        return;
    }
    scratch_.setInt(v);
    convertForColumn(col, scratch_, buffer_[std::size_t(i)]);
}

}  // namespace kaldu::storage

// A table-type record set, as DAO gives for OpenRecordset on a table name:
// rows in the order of the current index, Seek on full or leading keys,
// moves, AddNew/Edit/Update/Delete/CancelUpdate, fields by name or ordinal.
//
// Navigation is by keyset: the record set remembers the current row's index
// values and rowid and asks for the next one with a row-value comparison
// ("(a, b, rowid) > (?, ?, ?) ORDER BY a, b, rowid LIMIT 1"). Each statement
// is prepared when first needed and then kept for the record set and index,
// so a walk over a table costs one indexed step per row and a record set
// used only to add rows prepares its INSERT and nothing else. The table's
// schema comes from the process-wide cache (Database::tableSchema). Rows added or changed meanwhile by the
// same connection are seen as they fall in key order. Null keys sort first, as in Jet; an index on columns
// that may hold Null is walked correctly but without the row-value shortcut, so key columns are best declared
// NOT NULL.
//
// DAO's rules kept here:
//  - a new record set stands on its first row (BOF and EOF when empty);
//    setIndex moves to the first row in the new order. That row is looked
//    up when something first reads the position; rows this record set
//    added before then are passed over, as DAO's current record was
//    already fixed when they came;
//  - a failed Seek sets noMatch(); the current record is then undefined:
//    this one stands at EOF (at BOF after "<" and "<=");
//  - field reads, Edit and Delete without a current record raise 3021;
//    after Delete the record set stays where the deleted row was, so
//    moveNext goes on with the following row;
//  - between AddNew/Edit and Update, field reads show the edit buffer; a
//    counter column shows the value reserved at AddNew. Inside a
//    transaction the next counter is kept here after the first look-up, as
//    no other writer can add rows meanwhile and this connection's changes
//    are counted; outside one it is looked up at every AddNew;
//  - after Update of a new row the current record stays where it was;
//    lastModified() is the new row's bookmark for moveToBookmark();
//  - a move, Seek or setIndex while editing drops the pending changes;
//  - a failed Update (3022, 3314, ...) keeps the edit buffer, so the caller
//    may change a field and Update again;
//  - assigning a value the column cannot take raises 3421, text longer than
//    the column's declared size 3163, at the assignment, as DAO does.
#pragma once

#include "storage/Statement.h"
#include "storage/TableSchema.h"
#include "storage/Value.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace kaldu::storage {

class Database;

class TableRecordset {
public:
    enum class EditMode { None, Add, Edit };
    using Bookmark = std::int64_t;  // the rowid

    TableRecordset(std::shared_ptr<Database> db, std::string_view tableName);
    TableRecordset(TableRecordset&&) noexcept;
    TableRecordset& operator=(TableRecordset&&) noexcept;
    ~TableRecordset();

    const std::string& tableName() const noexcept { return schema_->name; }
    const TableSchema& schema() const noexcept { return *schema_; }
    void close();  // DAO's Close: drops a pending edit, releases statements

    // Index: logical name, without regard to case; "" for rowid order.
    // Unknown name -> 3800. Moves to the first row in the new order.
    void setIndex(std::string_view name);
    const std::string& index() const noexcept;

    // Seek "=", ">=", ">", "<=" or "<" on the current index with the first
    // keys.size() key values (fewer than the index has: leading columns only).
    void seek(std::string_view op, const std::vector<Value>& keys);
    void seek(std::string_view op, std::initializer_list<Value> keys);
    bool noMatch() const noexcept { return noMatch_; }

    void moveFirst();
    void moveLast();
    void moveNext();      // at EOF: 3021
    void movePrevious();  // at BOF: 3021
    bool eof() const {
        settle();
        return eof_;
    }
    bool bof() const {
        settle();
        return bof_;
    }
    std::int64_t recordCount();

    Bookmark bookmark() const;        // current row; 3021 without one
    Bookmark lastModified() const;    // row of the last Update (3021 if none)
    void moveToBookmark(Bookmark b);  // 3021 when the row is gone

    void addNew();
    void edit();
    void update();        // without AddNew/Edit: 3020
    void cancelUpdate();  // without AddNew/Edit: 3020
    void del();
    EditMode editMode() const noexcept { return mode_; }

    // Fields. Ordinals come from fieldIndex() and count from 0.
    int fieldCount() const noexcept { return int(schema_->columns.size()); }
    const std::string& fieldName(int i) const;
    int fieldIndex(std::string_view name) const;  // 3265 when absent
    const Value& field(int i) const;
    const Value& field(std::string_view name) const { return field(fieldIndex(name)); }
    void setField(int i, const Value& v);
    void setField(int i, std::string_view text);  // no allocation once warm
    void setField(int i, const char* text) { setField(i, std::string_view(text)); }
    void setField(int i, const std::string& text) { setField(i, std::string_view(text)); }
    void setField(int i, std::int64_t v);
    void setField(int i, int v) { setField(i, std::int64_t(v)); }
    template <class T> void setField(std::string_view name, T&& v) {
        setField(fieldIndex(name), std::forward<T>(v));
    }

private:
    const IndexInfo* currentIndex() const noexcept;
    void settle() const {
        if (pendingFirst_)
            const_cast<TableRecordset*>(this)->findFirst();
    }
    void findFirst();
    void requireField(int i) const;
    Statement& firstStatement();
    Statement& lastStatement();
    Statement& nextStatement();
    Statement& previousStatement();
    std::string afterCondition(bool after) const;
    sqlite3* handle() const;
    Statement& seekStatement(int op, int keys);
    struct SeekStatement {
        int op = 0;
        int keys = 0;
        Statement stmt;
    };

    void requireOpen() const;
    void requireRow() const;
    void requireEditing(int i) const;
    void dropEdit() noexcept { mode_ = EditMode::None; }
    std::string selectList() const;
    std::string keyList(int keys, bool withRowid, bool desc) const;
    bool load(Statement& st);  // steps st; on a row fills row_ and clears BOF/EOF
    void bindCurrentKey(Statement& st) const;
    void fillDefaults();
    void reserveCounter();

    std::shared_ptr<Database> db_;
    std::shared_ptr<const TableSchema> schema_;
    int indexPos_ = -1;  // in schema_.indexes; -1: rowid order
    std::string indexName_;

    // Prepared when first needed (the order ones once per index).
    Statement first_, last_, next_, prev_, byRowid_, count_, insert_, update_, delete_, nextCounter_;
    std::vector<SeekStatement> seeks_;
    std::vector<Value> seekKeys_;

    bool bof_ = true, eof_ = true;
    bool pendingFirst_ = true;                 // the first row is still to be looked up
    std::vector<Bookmark> addedWhilePending_;  // rows added since, passed over
    bool tooManyAdded_ = false;                // more than are kept: not passed over
    bool deleted_ = false;                     // the current row was deleted through us
    bool noMatch_ = false;
    std::vector<Value> row_;  // current row
    Bookmark rowid_ = 0;
    Bookmark lastModified_ = 0;
    bool hasLastModified_ = false;

    EditMode mode_ = EditMode::None;
    std::vector<Value> buffer_;  // edit buffer
    std::vector<Value> defaults_;
    Value scratch_;

    // The next counter, valid in transaction `counterSerial_` while the
    // connection's change count is still `counterChanges_`.
    std::int64_t nextCounterValue_ = 0;
    std::uint64_t counterSerial_ = 0;
    std::int64_t counterChanges_ = -1;
};

}  // namespace kaldu::storage

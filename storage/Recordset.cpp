// SQL record sets: forward-only over a prepared statement, or read whole.
#include "storage/Recordset.h"

#include "platform/Error.h"
#include "storage/Database.h"
#include "storage/Refusals.h"
#include "storage/TableSchema.h"

namespace kaldu::storage {

namespace {

[[noreturn]] void noCurrentRecord() {
    refuseNoCurrentRecord();
}

}  // namespace

Recordset::Recordset(std::shared_ptr<Database> db, std::string_view sql, std::vector<Value> params,
                     QueryOptions options)
    : db_(std::move(db)), stmt_(db_->handle(), sql), params_(std::move(params)),
      materialised_(options.materialise) {
    if (int(params_.size()) != stmt_.parameterCount())
        stmt_.bindAll(params_);  // raises the count mismatch
    // SQLite numbers parameters from 1. The values are bound without a copy, so params_ must stay
    // unchanged for as long as stmt_ may step.
    for (std::size_t i = 0; i < params_.size(); ++i)
        stmt_.bindNoCopy(int(i) + 1, params_[i]);
    // The first step comes before the names: a statement prepared on a
    // connection that has not yet seen another connection's schema change
    // (a work table dropped and made anew) is prepared again by that step,
    // and only then has the table's present columns.
    const bool primaRiga = stmt_.step();
    const int n = stmt_.columnCount();
    names_.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i)
        names_.emplace_back(stmt_.columnName(i));
    row_.resize(std::size_t(n));

    // Forward-only: the step above already fetched the first row, so it is read here and the set
    // opens on it. Stepping again would lose that row.
    if (!materialised_) {
        if (!primaRiga) {
            stmt_.reset();
            return;
        }
        for (int i = 0; i < n; ++i)
            stmt_.readColumn(i, row_[std::size_t(i)]);
        ++reached_;
        bof_ = eof_ = false;
        return;
    }
    for (bool riga = primaRiga; riga; riga = stmt_.step()) {
        std::vector<Value> r(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            stmt_.readColumn(i, r[std::size_t(i)]);
        rows_.push_back(std::move(r));
    }
    // With the rows in memory the statement is not needed, and dropping it ends its read of the
    // database. The moves over rows_ therefore do not ask for an open database.
    stmt_ = Statement();
    bof_ = eof_ = rows_.empty();
    reached_ = std::int64_t(rows_.size());
}

Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;
Recordset::~Recordset() = default;

// The statement goes before db_, since this may be the last reference to the connection it was
// prepared on. reached_ and names_ stay, so the count and field names can still be read.
void Recordset::close() {
    stmt_ = Statement();
    rows_.clear();
    db_.reset();
    bof_ = eof_ = true;
}

void Recordset::requireOpen() const {
    if (!db_ || !db_->isOpen())
        refuseRecordsetClosed();
}

void Recordset::requireMaterialised() const {
    if (!materialised_)
        refuseMovesForwardOnly();
}

// Reads the next row over the previous one in row_. At the end row_ keeps the last record's
// values, and it is eof_, set by moveNext, that stops field() from giving them out.
bool Recordset::stepRow() {
    if (!stmt_.step()) {
        stmt_.reset();
        return false;
    }
    for (int i = 0; i < int(row_.size()); ++i)
        stmt_.readColumn(i, row_[std::size_t(i)]);
    ++reached_;
    return true;
}

void Recordset::moveNext() {
    if (eof_)
        noCurrentRecord();
    if (materialised_) {
        // Before the first record, where movePrevious can lead, the next one is row 0, not cur_ +
        // 1.
        if (bof_) {
            bof_ = false;
            cur_ = 0;
            return;
        }
        // With three rows cur_ goes 0, 1, 2, and the next move makes it 3 and sets eof_. That
        // index is out of range, so rows_ may be read only after eof_ is tested.
        if (++cur_ >= rows_.size())
            eof_ = true;
        return;
    }
    requireOpen();
    if (!stepRow())
        eof_ = true;
}

void Recordset::moveFirst() {
    requireMaterialised();
    cur_ = 0;
    bof_ = eof_ = rows_.empty();
}

void Recordset::moveLast() {
    requireMaterialised();
    cur_ = rows_.empty() ? 0 : rows_.size() - 1;
    bof_ = eof_ = rows_.empty();
}

void Recordset::movePrevious() {
    requireMaterialised();
    if (bof_)
        noCurrentRecord();
    // From past the end, the previous record is the last one. An empty set never gets here,
    // because its bof_ is set too and was refused above.
    if (eof_) {
        moveLast();
        return;
    }
    if (cur_ == 0)
        bof_ = true;
    else
        --cur_;
}

// Rows reached so far: a forward-only set of three rows gives 1 on opening and 3 only at its last
// record, while a materialised one gives 3 at once.
std::int64_t Recordset::recordCount() const noexcept {
    return reached_;
}

const std::string& Recordset::fieldName(int i) const {
    if (i < 0 || i >= fieldCount())
        refuseNoSuchFieldOrdinal(i);
    return names_[std::size_t(i)];
}

// When two columns share a name, the first one is found; the others can be reached only by
// position.
int Recordset::fieldIndex(std::string_view name) const {
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (equalsNoCase(names_[i], name))
            return int(i);
    refuseNoSuchField(name, {});
}

// In a forward-only set the reference points into row_, so the next moveNext overwrites what it
// refers to.
const Value& Recordset::field(int i) const {
    fieldName(i);  // 3265 when out of range
    if (bof_ || eof_)
        noCurrentRecord();
    return materialised_ ? rows_[cur_][std::size_t(i)] : row_[std::size_t(i)];
}

}  // namespace kaldu::storage

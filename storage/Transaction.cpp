// Scope-bound transactions over the database's transaction levels.
#include "storage/Transaction.h"

#include "platform/Error.h"
#include "storage/Database.h"
#include "storage/Refusals.h"

namespace kaldu::storage {

Transaction::Transaction(Database& db) : db_(db), level_(db.transactionDepth()) {
    db_.begin();
}

Transaction::~Transaction() {
    if (active_)
        rollback();
}

void Transaction::commit() {
    if (!active_)
        refuseTransactionEnded();
    if (db_.transactionDepth() != level_ + 1)
        refuseInnerTransactionOpen();
    db_.commitLevel();
    active_ = false;
}

void Transaction::rollback() {
    if (!active_)
        return;
    // Inner levels left open are undone with this one.
    while (db_.transactionDepth() > level_)
        db_.rollbackLevel();
    active_ = false;
}

}  // namespace kaldu::storage

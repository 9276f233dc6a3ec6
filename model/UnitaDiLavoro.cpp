// One transaction over several collection writes.
#include "model/UnitaDiLavoro.h"

#include "model/ConfigDb.h"
#include "platform/Error.h"
#include "storage/Transaction.h"

namespace kaldu::model {

namespace {

// Holds one transaction on the configuration database and shares its connection through this
// static pointer. The constructor sets the pointer last, so an opening that throws registers no
// unit; the destructor clears it first.
std::shared_ptr<storage::Database>& aperta() {
    static std::shared_ptr<storage::Database> db;
    return db;
}

}  // namespace

UnitaDiLavoro::UnitaDiLavoro() {
    if (aperta())
        throw Error(3001, "A unit of work is already open on the configuration database");
    db_ = openConfigDatabase();
    tx_ = std::make_unique<storage::Transaction>(*db_);
    db_->setLent(true);
    aperta() = db_;
}

UnitaDiLavoro::~UnitaDiLavoro() {
    aperta().reset();
    // The transaction must end while its connection is still open, hence before close().
    tx_.reset();  // rolls back when Conferma was not reached
    db_->setLent(false);
    db_->close();
}

void UnitaDiLavoro::Conferma() {
    tx_->commit();
}

std::shared_ptr<storage::Database> UnitaDiLavoro::Connessione() {
    return aperta();
}

}  // namespace kaldu::model

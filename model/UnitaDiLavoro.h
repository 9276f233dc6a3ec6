// Several writes of the model's collections on the configuration database
// as one transaction: a window's store (an event with its participations,
// a company with its lines, ...) is kept whole or not at all, and other
// stations read it all or nothing.
//
// While a unit is open, every collection that opens the configuration
// database (openConfigDatabase, openConfigIntoCurrent) gets the unit's one
// connection, already inside the unit's transaction; their own close()
// leaves it open. Conferma() commits; a unit left without it (an error
// thrown, an early return, the process killed) leaves the file as it was.
// One unit at a time per process: a second one while one is open is
// refused (3001).
//
// The lists in memory are not part of the transaction: after a unit that
// did not commit, the caller reads again what it changed.
#pragma once

#include <memory>

namespace kaldu::storage {
class Database;
class Transaction;
}  // namespace kaldu::storage

namespace kaldu::model {

class UnitaDiLavoro {
public:
    UnitaDiLavoro();
    ~UnitaDiLavoro();
    UnitaDiLavoro(const UnitaDiLavoro&) = delete;
    UnitaDiLavoro& operator=(const UnitaDiLavoro&) = delete;

    void Conferma();

    // The connection of the unit open in this process, null when none is.
    static std::shared_ptr<storage::Database> Connessione();

private:
    std::shared_ptr<storage::Database> db_;
    std::unique_ptr<storage::Transaction> tx_;
};

}  // namespace kaldu::model

// A transaction held for a scope: begun by the constructor, committed by
// commit(), rolled back by the destructor when commit() was not reached (an
// exception, an early return). A Transaction taken while another is open on
// the same database nests as a savepoint: its rollback undoes only its own
// work.
#pragma once

namespace kaldu::storage {

class Database;

class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();
    bool active() const noexcept { return active_; }

private:
    Database& db_;
    int level_;
    bool active_ = true;
};

}  // namespace kaldu::storage

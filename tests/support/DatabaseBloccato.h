// Another process's hold on a database, as a long synchronisation keeps it:
// a thread with a connection of its own holds an exclusive transaction (no
// other connection reads or writes), or a read transaction (others read, no
// writer commits), for a given time, then commits.
#pragma once

#include "storage/Database.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace kaldu::test {

class DatabaseBloccato {
public:
    enum class Tipo { Scrittura, Lettura };

    // Returns once the lock is held (or could not be taken: failed()).
    DatabaseBloccato(const std::filesystem::path& file, std::chrono::milliseconds durata,
                     Tipo tipo = Tipo::Scrittura) {
        thread_ = std::thread([this, file, durata, tipo] {
            try {
                auto db = storage::Database::open(file);
                if (tipo == Tipo::Scrittura) {
                    db->execute("BEGIN EXCLUSIVE");
                } else {
                    db->execute("BEGIN");
                    db->openQuery("SELECT count(*) FROM sqlite_schema").field(0);
                }
                held_ = true;
                std::this_thread::sleep_for(durata);
                db->execute("COMMIT");
            } catch (...) {
                failed_ = true;
                held_ = true;
            }
        });
        while (!held_)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ~DatabaseBloccato() { thread_.join(); }
    bool failed() const { return failed_; }
    DatabaseBloccato(const DatabaseBloccato&) = delete;
    DatabaseBloccato& operator=(const DatabaseBloccato&) = delete;

private:
    std::atomic<bool> held_{false};
    std::atomic<bool> failed_{false};
    std::thread thread_;
};

}  // namespace kaldu::test

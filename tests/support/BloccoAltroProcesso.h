// Another process's hold on a database file, as another station's long
// write or long read keeps it: a forked child opens the file, takes a write
// lock (BEGIN EXCLUSIVE: nobody else reads or writes) or a read transaction
// (others read, no writer commits), keeps it for a time, then ends.
//
// SQLite's locks belong to the process, so the test process must have no
// connection open on the file when the hold starts (ChildProcesses.h).
#pragma once

#include "storage/Database.h"
#include "tests/storage/ChildProcesses.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace kaldu::test {

class BloccoAltroProcesso {
public:
    enum class Tipo { Scrittura, Lettura };

    // Returns once the child holds the lock.
    BloccoAltroProcesso(const std::filesystem::path& file, std::chrono::milliseconds durata,
                        Tipo tipo = Tipo::Scrittura) {
        figlio_ = startChild([file, durata, tipo](int out, int) {
            auto db = storage::Database::open(file);
            if (tipo == Tipo::Scrittura) {
                db->execute("BEGIN EXCLUSIVE");
            } else {
                db->execute("BEGIN");
                db->openQuery("SELECT count(*) FROM sqlite_schema").field(0);
            }
            report(out, "held");
            std::this_thread::sleep_for(durata);
            db->close();
            return 0;
        });
        nextLine(figlio_);
    }
    ~BloccoAltroProcesso() {
        std::vector<std::string> righe;
        finishChild(figlio_, righe);
    }
    BloccoAltroProcesso(const BloccoAltroProcesso&) = delete;
    BloccoAltroProcesso& operator=(const BloccoAltroProcesso&) = delete;

private:
    Child figlio_;
};

}  // namespace kaldu::test

// Replica sets against the raw SQLite limit, measured in the same run:
//  - capture: inserting rows into a table whose changes are captured
//    (triggers) against the same inserts into the same table uncaptured;
//  - synchronisation: importing those rows into a replica (importChanges)
//    against copying them raw between the two files (INSERT ... SELECT over
//    an attached file, one transaction).
// Each pair runs three times, the roads alternating; the counters are the
// medians and the ratios raw / ours (1.0 = as fast as raw).
#include "bench/BenchSupport.h"
#include "storage/Database.h"
#include "storage/Replica.h"
#include "storage/Transaction.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kaldu::storage::Database;
using kaldu::storage::Value;

constexpr const char* kSchema = "CREATE TABLE Clienti (serial INTEGER PRIMARY KEY AUTOINCREMENT,"
                                " cliente TEXT(9) NOT NULL COLLATE NOCASE, nome TEXT(30), localita TEXT(25),"
                                " nazione TEXT(15), agente TEXT(5));"
                                "CREATE UNIQUE INDEX \"Clienti_PrimaryKey\" ON Clienti (cliente);";

using kaldu::bench::TempDir;

using kaldu::bench::seconds;

double insertRows(const fs::path& file, long rows) {
    auto db = Database::open(file);
    const auto start = std::chrono::steady_clock::now();
    kaldu::storage::Transaction t(*db);
    auto ins =
        db->prepare("INSERT INTO Clienti (cliente, nome, localita, nazione, agente) VALUES (?, ?, ?, ?, ?)");
    for (long i = 0; i < rows; ++i) {
        ins.bindAll({Value("C" + std::to_string(i)), Value("Cliente numero " + std::to_string(i)),
                     Value("Prato"), Value("Italia"), Value("A" + std::to_string(i % 50))});
        ins.execute();
    }
    t.commit();
    return seconds(start);
}

// A master with its replica, both holding no rows yet.
void makeSet(const fs::path& master, const fs::path& replica) {
    Database::createEmpty(master, kSchema);
    auto db = Database::open(master, {.exclusive = true});
    db->setTableProperty("Clienti", "Replicable", Value("T"));
    kaldu::storage::makeReplica(*db, replica, master.string());
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_ReplicaCaptureAndSyncVsRaw(benchmark::State& state) {
    const long rows = state.range(0);
    std::vector<double> rawInsert, capturedInsert, rawCopy, sync;
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            TempDir dir;
            Database::createEmpty(dir.path / "plain.mdb", kSchema);
            Database::createEmpty(dir.path / "copy.mdb", kSchema);
            makeSet(dir.path / "master.mdb", dir.path / "replica.mdb");

            rawInsert.push_back(insertRows(dir.path / "plain.mdb", rows));
            capturedInsert.push_back(insertRows(dir.path / "master.mdb", rows));
            {
                auto db = Database::open(dir.path / "copy.mdb");
                db->attach(dir.path / "plain.mdb", "src");
                const auto start = std::chrono::steady_clock::now();
                kaldu::storage::Transaction t(*db);
                db->execute("INSERT INTO main.Clienti SELECT * FROM src.Clienti");
                t.commit();
                rawCopy.push_back(seconds(start));
            }
            {
                auto db = Database::open(dir.path / "replica.mdb");
                const auto start = std::chrono::steady_clock::now();
                const auto report = kaldu::storage::importChanges(*db, dir.path / "master.mdb");
                sync.push_back(seconds(start));
                if (report.inserted != rows)
                    state.SkipWithError("the synchronisation missed rows");
            }
        }
        state.SetIterationTime(median(capturedInsert) + median(sync));
    }
    state.counters["load_avg"] = kaldu::bench::loadAverage();
    state.counters["raw_insert_rows_per_s"] = double(rows) / median(rawInsert);
    state.counters["captured_insert_rows_per_s"] = double(rows) / median(capturedInsert);
    state.counters["capture_to_raw"] = median(rawInsert) / median(capturedInsert);
    state.counters["raw_copy_rows_per_s"] = double(rows) / median(rawCopy);
    state.counters["sync_rows_per_s"] = double(rows) / median(sync);
    state.counters["sync_to_raw"] = median(rawCopy) / median(sync);
}

BENCHMARK(BM_ReplicaCaptureAndSyncVsRaw)
    ->Arg(100000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

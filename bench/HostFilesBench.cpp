// Loading host export files through the loaders against the sqlite3
// shell's ".import" of the same rows as CSV into the same table of the
// same template: a 200,000-record a101 (customers) and a 1,000,000-record
// csca (due dates). Each round starts both roads from a fresh company
// database; the roads take turns, three rounds, the first road of a round
// swapped from round to round, and the medians are reported as records per
// second with the ratio shell_import_time_over_loader_time taken per round (above
// 1 the loader is the faster; the goal is at least 1). The CSV is the loaded
// table exported by the shell in the first round, whose loader goes first,
// so both roads store identical rows. The
// peak resident size of this process after the loads shows that the
// loader's memory does not grow with the file.
#include "bench/HostFilesBenchSupport.h"
#include "hostfiles/Layouts.h"
#include "hostfiles/Loader.h"
#include "storage/Database.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace kaldu;
using namespace kaldu::bench;

constexpr int kRounds = 3;

// Customers with every field filled, one in ten with an accented name.
void writeA101(const fs::path& file, long records) {
    writeRecords(file, records, 454, [](std::string& rec, long i) {
        put(rec, 9, "K" + number(i % 99999, 5));
        put(rec, 15, "TESSILE");
        put(rec, 25, (i % 10 ? "CLIENTE " : "CITT\xC0 ") + std::to_string(i));
        put(rec, 55, "SRL");
        put(rec, 85, "VIA ROMA " + std::to_string(i % 300));
        put(rec, 115, number(50100 + i % 900, 5));
        put(rec, 120, "PRATO");
        put(rec, 145, "PO");
        put(rec, 147, "ITALIA");
        put(rec, 162, "0574 " + number(i, 7));
        put(rec, 182, "RB" + number(i % 60, 2));
        put(rec, 186, "BANCA POPOLARE");
        put(rec, 246, "05034");
        put(rec, 251, "21500");
        put(rec, 258, number(i % 40, 2) + "AG" + std::to_string(i % 10));
        put(rec, 263, "FR01");
        put(rec, 267, "SP" + number(i % 30, 2));
        put(rec, 271, i % 3 ? "1" : "D");
        put(rec, 272, "S");
        put(rec, 273, "L" + std::to_string(i % 4));
        put(rec, 275, "RSSMRA80A01G999" + std::to_string(i % 10));
        put(rec, 291, number(i, 11));
        put(rec, 302, "0574 999999");
        put(rec, 322, "FIDO      ORDINARIO");
        put(rec, 342, "      1000,00");
        put(rec, 355, "     123456,78");
        put(rec, 419, "01" + number(i, 7));
        put(rec, 428, "A1");
        put(rec, 442, "AREA" + std::to_string(i % 100));
        put(rec, 449, "EUR");
    });
}

void writeCsca(const fs::path& file, long records) {
    writeRecords(file, records, 217, [](std::string& rec, long i) {
        put(rec, 0, "S");
        put(rec, 1, "1");
        put(rec, 2, "01" + number(i % 200000, 7));
        put(rec, 11, "K" + number(i % 99999, 5));
        put(rec, 17, "EUR");
        put(rec, 22, number(i % 500, 9));
        put(rec, 31, number(i % 40, 2));
        put(rec, 33, "AG" + std::to_string(i % 10));
        put(rec, 38, "ITALIA");
        put(rec, 53, number(i % 999999, 6));
        put(rec, 59, number(i, 8));
        put(rec, 67, number(i, 10));
        put(rec, 77, "F");
        put(rec, 78, "01");
        put(rec, 80, "024");
        put(rec, 83, number(i % 999999, 6));
        put(rec, 89, "001");
        put(rec, 92, "         1234,56");
        put(rec, 109, "         1234,56");
        put(rec, 126, "20240115");
        put(rec, 134, "R");
        put(rec, 135, "20240331");
        put(rec, 143, "FATTURA N. " + std::to_string(i) + " DEL 15/01/2024");
        put(rec, 203, "20240115");
        put(rec, 211, number(i % 999999, 6));
    });
}

void runRoads(benchmark::State& state, const char* loaderName, long records) {
    const auto& loader = *hostfiles::findLoader(loaderName);
    for (auto _ : state) {
        BenchRoot root;
        const fs::path staging = root.path / "tmp01";
        fs::create_directories(staging);
        const fs::path file = staging / loader.main.file;
        if (std::string(loader.main.file) == "a101")
            writeA101(file, records);
        else
            writeCsca(file, records);
        const fs::path csv = root.path / "rows.csv";
        hostfiles::LoadContext context;

        std::vector<double> loaderTimes, importTimes;
        for (int round = 0; round < kRounds; ++round)
            inTurn(round,
                   {[&] {
                        const fs::path db1 = freshDatabase(root.path, "loader.mdb");
                        const auto start = std::chrono::steady_clock::now();
                        {
                            auto db = storage::Database::open(db1);
                            const auto report = hostfiles::runLoader(*db, loader, staging, context);
                            if (!report.ok || report.written != records)
                                throw std::runtime_error("load failed: " + hostfiles::describe(report));
                        }
                        loaderTimes.push_back(seconds(start));
                        if (round == 0)
                            shell({kShell, "-csv", db1.string(), ".output " + csv.string(),
                                   std::string("SELECT * FROM ") + loader.main.table + ";"});
                    },
                    [&] {
                        const fs::path db2 = freshDatabase(root.path, "import.mdb");
                        importTimes.push_back(timeImport(db2, csv, loader.main.table, records));
                    }});
        Ratios ratios(state);
        reportRoads(state, ratios, records, "records", {"loader", loaderTimes},
                    {"shell_import", importTimes});
        struct rusage self {};
        ::getrusage(RUSAGE_SELF, &self);
        state.counters["peak_rss_mb"] = double(self.ru_maxrss) / 1024.0;
    }
}

void BM_HostFileA101VsImport(benchmark::State& state) {
    runRoads(state, "ImportaClienti", 200000);
}
void BM_HostFileCscaVsImport(benchmark::State& state) {
    runRoads(state, "ImportaScadenziario", 1000000);
}

BENCHMARK(BM_HostFileA101VsImport)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostFileCscaVsImport)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

// The price rows through ImportaArticoliInListino against the sqlite3
// shell's ".import" of the same resolved rows as CSV into the same table of
// the same template: 1,000,000 f315 rows against 1,000 f314 headers, half
// the rows naming their header by code and half by key. Each round starts
// both roads from a fresh company database holding the headers; the roads
// take turns, three rounds, the first road of a round swapped from round to
// round, and the medians are reported as rows per second with the ratio
// shell_import_time_over_loader_time taken per round (above 1 the loader is the
// faster; the goal is at least 1) and the load average. The CSV is the
// table the loader filled in the first round, whose loader goes first,
// exported by the shell, so both roads store identical rows.
#include "bench/HostFilesBenchSupport.h"
#include "hostfiles/Importa.h"
#include "hostfiles/Layouts.h"
#include "hostfiles/Loader.h"
#include "storage/Database.h"
#include "storage/Recordset.h"

#include <benchmark/benchmark.h>

namespace {

using namespace kaldu;
using namespace kaldu::bench;

constexpr int kRounds = 3;
constexpr long kTestate = 1000;
constexpr long kRighePerTestata = 1000;

std::string listino(long h) {
    return "L" + number(h / 100, 2);
}
std::string raggr(long h) {
    return "R" + number(h % 100, 3);
}

void writeF314(const fs::path& file) {
    writeRecords(file, kTestate, 129, [](std::string& rec, long h) {
        putTestataF314(rec, h, listino(h), raggr(h), "AREA " + std::to_string(h % 100), "COLLEZIONE");
    });
}

// Rows grouped by header.
void writeF315(const fs::path& file) {
    writeRecords(file, kTestate * kRighePerTestata, 49, [](std::string& rec, long i) {
        const long h = i / kRighePerTestata, s = i % kRighePerTestata + 1;
        putRigaF315(rec, h, s, listino(h), raggr(h), "COSTO " + std::to_string(s % 7));
    });
}

// A fresh company database with the headers loaded.
fs::path databaseWithHeaders(const fs::path& folder, const std::string& name, const fs::path& staging) {
    const fs::path file = freshDatabase(folder, name);
    auto db = storage::Database::open(file);
    const auto r = hostfiles::runLoader(*db, *hostfiles::findLoader("ImportaTestateListini"), staging);
    if (!r.ok || r.written != kTestate)
        throw std::runtime_error("headers: " + hostfiles::describe(r));
    return file;
}

void BM_PriceRowsVsImport(benchmark::State& state) {
    const long records = kTestate * kRighePerTestata;
    for (auto _ : state) {
        BenchRoot root;
        const fs::path staging = root.path / "tmp01";
        fs::create_directories(staging);
        writeF314(staging / "f314");
        writeF315(staging / "f315");
        const fs::path csv = root.path / "rows.csv";

        std::vector<double> loaderTimes, importTimes;
        for (int round = 0; round < kRounds; ++round)
            inTurn(
                round,
                {[&] {
                     const fs::path db1 = databaseWithHeaders(root.path, "loader.mdb", staging);
                     const auto start = std::chrono::steady_clock::now();
                     {
                         auto db = storage::Database::open(db1);
                         const auto report = hostfiles::ImportaArticoliInListino(*db, staging);
                         if (!report.ok || report.written != records || report.valuesRefused)
                             throw std::runtime_error("load failed: " + hostfiles::describe(report));
                     }
                     loaderTimes.push_back(seconds(start));
                     if (round == 0) {
                         const auto unresolved = storage::Database::open(db1)
                                                     ->openQuery("SELECT COUNT(*) FROM "
                                                                 "Articoli_In_Listino WHERE Codice = '0000'")
                                                     .field(0)
                                                     .toInt();
                         if (unresolved != 0)
                             throw std::runtime_error(std::to_string(unresolved) + " rows found no header");
                         shell({kShell, "-csv", db1.string(), ".output " + csv.string(),
                                "SELECT * FROM Articoli_In_Listino;"});
                     }
                 },
                 [&] {
                     const fs::path db2 = databaseWithHeaders(root.path, "import.mdb", staging);
                     importTimes.push_back(timeImport(db2, csv, "Articoli_In_Listino", records));
                 }});
        Ratios ratios(state);
        reportRoads(state, ratios, records, "rows", {"loader", loaderTimes}, {"shell_import", importTimes});
    }
}

BENCHMARK(BM_PriceRowsVsImport)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

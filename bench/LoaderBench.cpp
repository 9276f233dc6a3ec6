// A loader's work: 200,000 customer rows read from a CSV file into a table
// with a counter and declared text sizes, in one transaction. The limit is
// the sqlite3 shell's ".import" of the same file into the same table (one
// process, one transaction, no column rules). The loader roads read the
// file line by line and write through a table record set (AddNew reserves
// the counter), a statement from Database::prepare reused per row, or
// Database::execute per row; all of them check the column rules. Each road
// loads a fresh file of its own; five rounds, the roads in a different
// order each time, and the median ratio of .import's time over each road's
// (shell_import_time_over_recordset_time and so on: above 1 the road is the
// faster) is reported, by elapsed time and by processor time
// (shell_import_cpu_over_recordset_cpu: user and system, the shell's taken
// from its rusage), since .import runs as a process of its own and cannot
// take turns with the others inside one load; the load average beside.
// KALDU_BENCH_ROWS lowers the count.
#include "bench/BenchSupport.h"
#include "storage/Database.h"
#include "storage/Transaction.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using kaldu::storage::Database;
using kaldu::storage::Value;

constexpr const char* kSchema =
    "CREATE TABLE Clienti (serial INTEGER PRIMARY KEY AUTOINCREMENT,"
    " Codice TEXT(10) NOT NULL COLLATE NOCASE, RagioneSociale TEXT(50), Indirizzo TEXT(50),"
    " Citta TEXT(30), Provincia TEXT(2), Cap TEXT(5), Fido DOUBLE);"
    "CREATE UNIQUE INDEX \"Clienti_Codice\" ON Clienti (Codice);";

constexpr const char* kInsert =
    "INSERT INTO Clienti (Codice, RagioneSociale, Indirizzo, Citta, Provincia, Cap, Fido)"
    " VALUES (?, ?, ?, ?, ?, ?, ?)";

constexpr int kFields = 7;  // after the serial

// serial,Codice,RagioneSociale,Indirizzo,Citta,Provincia,Cap,Fido
void writeCsv(const fs::path& file, long rows) {
    std::ofstream out(file, std::ios::binary);
    for (long i = 1; i <= rows; ++i)
        out << i << ",C" << (7919 * i) % 1000003 << ",Ragione sociale cliente " << i << ",Via della fiera "
            << i % 500 << ",Citta " << i % 300 << ",M" << char('A' + i % 26) << "," << 20000 + i % 9000 << ","
            << (i % 1000) * 12.5 << "\n";
}

// Splits one CSV line (no quoting in these rows) into fields[0..7].
bool readLine(std::FILE* in, std::string& line, std::array<std::string_view, kFields + 1>& fields) {
    line.clear();
    for (int c; (c = ::fgetc_unlocked(in)) != EOF;) {
        if (c == '\n')
            break;
        line.push_back(char(c));
    }
    if (line.empty())
        return false;
    std::size_t start = 0;
    for (int f = 0; f <= kFields; ++f) {
        const std::size_t comma = f < kFields ? line.find(',', start) : line.size();
        fields[std::size_t(f)] = std::string_view(line).substr(start, comma - start);
        start = comma + 1;
    }
    return true;
}

using kaldu::bench::Cost;

using kaldu::bench::processorSeconds;

Cost sqliteImport(const fs::path& db, const fs::path& csv) {
    const std::string dbArg = db.string(), import = ".import " + csv.string() + " Clienti";
    const char* argv[] = {"sqlite3", "-batch", dbArg.c_str(), ".mode csv", import.c_str(), nullptr};
    const kaldu::bench::Stopwatch clock;
    pid_t pid = 0;
    if (posix_spawn(&pid, "/usr/bin/sqlite3", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        throw std::runtime_error("cannot start sqlite3");
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("sqlite3 .import failed");
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return {clock.seconds(), seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

enum class Road { Recordset, Prepared, Execute };

Cost load(Road road, const fs::path& db, const fs::path& csv) {
    const kaldu::bench::Stopwatch clock;
    const double processorStart = processorSeconds();
    auto database = Database::open(db);
    std::FILE* in = std::fopen(csv.c_str(), "rb");
    std::string line;
    std::array<std::string_view, kFields + 1> f;
    std::vector<Value> values(kFields);
    {
        kaldu::storage::Transaction tx(*database);
        if (road == Road::Recordset) {
            auto rs = database->openTable("Clienti");
            std::array<int, kFields> ord{};
            const char* names[] = {"Codice", "RagioneSociale", "Indirizzo", "Citta", "Provincia", "Cap",
                                   "Fido"};
            for (int c = 0; c < kFields; ++c)
                ord[std::size_t(c)] = rs.fieldIndex(names[c]);
            while (readLine(in, line, f)) {
                rs.addNew();
                for (int c = 0; c < kFields; ++c)
                    rs.setField(ord[std::size_t(c)], f[std::size_t(c) + 1]);
                rs.update();
            }
        } else if (road == Road::Prepared) {
            auto st = database->prepare(kInsert);
            while (readLine(in, line, f)) {
                for (int c = 0; c < kFields; ++c) {
                    values[std::size_t(c)].setText(f[std::size_t(c) + 1]);
                    st.bindNoCopy(c + 1, values[std::size_t(c)]);
                }
                st.execute();
            }
        } else {
            while (readLine(in, line, f)) {
                for (int c = 0; c < kFields; ++c)
                    values[std::size_t(c)].setText(f[std::size_t(c) + 1]);
                database->execute(kInsert, values);
            }
        }
        tx.commit();
    }
    std::fclose(in);
    return {clock.seconds(), processorSeconds() - processorStart};
}

void BM_LoaderVsSqliteImport(benchmark::State& state) {
    const long rows = kaldu::bench::sizeFromEnvironment("KALDU_BENCH_ROWS", state.range(0));
    constexpr int kRounds = 5;
    const char* names[] = {"import", "recordset", "prepared", "execute"};
    std::array<std::vector<Cost>, 4> costs;
    for (auto _ : state) {
        kaldu::bench::TempDir dir;
        const fs::path csv = dir.path / "clienti.csv";
        writeCsv(csv, rows);
        double total = 0;
        for (int round = 0; round < kRounds; ++round) {
            for (int k = 0; k < 4; ++k) {
                const int road = (k + round) % 4;
                const fs::path db = dir.path / (std::to_string(round) + names[road] + ".mdb");
                Database::createEmpty(db, kSchema);
                const Cost c = road == 0 ? sqliteImport(db, csv) : load(Road(road - 1), db, csv);
                costs[std::size_t(road)].push_back(c);
                total += c.elapsed;
            }
        }
        state.SetIterationTime(total);
    }
    std::array<std::vector<double>, 4> elapsed, processor;
    for (int k = 0; k < 4; ++k)
        for (const Cost& c : costs[std::size_t(k)]) {
            elapsed[std::size_t(k)].push_back(c.elapsed);
            processor[std::size_t(k)].push_back(c.processor);
        }
    state.counters["load_avg"] = kaldu::bench::loadAverage();
    state.counters["shell_import_rows_per_s"] = double(rows) / kaldu::bench::median(elapsed[0]);
    kaldu::bench::Ratios ratios(state);
    for (int k = 1; k < 4; ++k) {
        ratios.put({"shell_import", elapsed[0]}, {names[k], elapsed[std::size_t(k)]});
        ratios.put({"shell_import", processor[0]}, {names[k], processor[std::size_t(k)]},
                   kaldu::bench::Measure::Cpu);
    }
}

BENCHMARK(BM_LoaderVsSqliteImport)
    ->Arg(200000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

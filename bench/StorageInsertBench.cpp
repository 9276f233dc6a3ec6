// Inserting a million rows of ten text columns under a unique four-column
// index, each road in one transaction on a fresh file of its own: raw
// prepared SQLite inserts, a table record set (AddNew, fields by ordinal,
// Update), a statement from Database::prepare reused per row, and
// Database::execute per row (its statement kept by SQL text). The roads
// take turns every 20,000 rows with all their transactions open, so they
// share the kernel's page copying; each of three rounds gives, for each
// road, raw's time over the road's (raw_time_over_recordset_time and so on:
// above 1 the road is the faster), and the medians are reported with the
// lowest and highest and the load average. KALDU_BENCH_ROWS lowers the count
// for a quick look.
#include "BenchSupport.h"
#include "storage/Database.h"
#include "storage/Transaction.h"

#include <array>
#include <benchmark/benchmark.h>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;
using kaldu::storage::Database;
using kaldu::storage::Value;

constexpr const char* kSchema =
    "CREATE TABLE Righe ("
    " Manifestazione TEXT(10) COLLATE NOCASE, Serie TEXT(4) COLLATE NOCASE,"
    " Articolo TEXT(20) COLLATE NOCASE, Colore TEXT(6) COLLATE NOCASE,"
    " Descrizione TEXT(40), Taglia TEXT(4), Um TEXT(3), Divisa TEXT(3),"
    " Collezione TEXT(10), Note TEXT(60));"
    "CREATE UNIQUE INDEX \"Righe_PrimaryKey\" ON Righe (Manifestazione, Serie, Articolo, Colore);";

constexpr const char* kInsert =
    "INSERT INTO Righe (Manifestazione, Serie, Articolo, Colore, Descrizione, Taglia, Um, Divisa,"
    " Collezione, Note) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

using Row = std::array<std::string, 10>;

void put(std::string& s, const char* prefix, long n) {
    char buf[24];
    const auto end = std::to_chars(buf, buf + sizeof buf, n).ptr;
    s.assign(prefix);
    s.append(buf, end);
}

// The same rows for every road; keys arrive out of index order, as a
// loader's do.
void makeRow(long i, Row& r) {
    put(r[0], "M", i % 97);
    put(r[1], "S", i % 7);
    put(r[2], "ART", i);
    put(r[3], "C", i % 13);
    put(r[4], "Descrizione articolo ", i);
    put(r[5], "T", i % 50);
    r[6].assign("PZ");
    r[7].assign("EUR");
    put(r[8], "COLL", i % 20);
    put(r[9], "Nota di riga numero ", i);
}

void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// One road: begin() opens its transaction, rows(from, to) inserts, commit()
// ends it; each adds its time to seconds.
struct Road {
    virtual ~Road() = default;
    virtual void begin(const fs::path& file) = 0;
    virtual void rows(long from, long to) = 0;
    virtual void commit() = 0;
    double seconds = 0;
};

struct RawRoad : Road {
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    Row r;
    void begin(const fs::path& file) override {
        check(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr), db);
        check(sqlite3_exec(db, "PRAGMA journal_mode = DELETE; PRAGMA foreign_keys = ON", nullptr, nullptr,
                           nullptr),
              db);
        const kaldu::bench::Stopwatch clock;
        check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
        check(sqlite3_prepare_v3(db, kInsert, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr), db);
        seconds += clock.seconds();
    }
    void rows(long from, long to) override {
        const kaldu::bench::Stopwatch clock;
        for (long i = from; i < to; ++i) {
            makeRow(i, r);
            for (int c = 0; c < 10; ++c)
                sqlite3_bind_text(st, c + 1, r[c].data(), int(r[c].size()), SQLITE_STATIC);
            check(sqlite3_step(st), db);
            sqlite3_reset(st);
        }
        seconds += clock.seconds();
    }
    void commit() override {
        const kaldu::bench::Stopwatch clock;
        sqlite3_finalize(st);
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
        seconds += clock.seconds();
        sqlite3_close(db);
    }
};

struct DatabaseRoad : Road {
    std::shared_ptr<Database> db;
    std::unique_ptr<kaldu::storage::Transaction> tx;
    void begin(const fs::path& file) override {
        db = Database::open(file);
        const kaldu::bench::Stopwatch clock;
        tx = std::make_unique<kaldu::storage::Transaction>(*db);
        start();
        seconds += clock.seconds();
    }
    void commit() override {
        const kaldu::bench::Stopwatch clock;
        finish();
        tx->commit();
        seconds += clock.seconds();
        tx.reset();
        db.reset();
    }
    virtual void start() {}
    virtual void finish() {}
};

struct RecordsetRoad : DatabaseRoad {
    std::unique_ptr<kaldu::storage::TableRecordset> rs;
    std::array<int, 10> ord{};
    Row r;
    void start() override {
        rs = std::make_unique<kaldu::storage::TableRecordset>(db->openTable("Righe"));
        const std::array<const char*, 10> names = {"Manifestazione", "Serie",  "Articolo", "Colore",
                                                   "Descrizione",    "Taglia", "Um",       "Divisa",
                                                   "Collezione",     "Note"};
        for (int c = 0; c < 10; ++c)
            ord[c] = rs->fieldIndex(names[c]);
    }
    void rows(long from, long to) override {
        const kaldu::bench::Stopwatch clock;
        for (long i = from; i < to; ++i) {
            makeRow(i, r);
            rs->addNew();
            for (int c = 0; c < 10; ++c)
                rs->setField(ord[c], std::string_view(r[c]));
            rs->update();
        }
        seconds += clock.seconds();
    }
    void finish() override { rs.reset(); }
};

struct PreparedRoad : DatabaseRoad {
    kaldu::storage::Statement st;
    std::vector<Value> values = std::vector<Value>(10);
    Row r;
    void start() override { st = db->prepare(kInsert); }
    void rows(long from, long to) override {
        const kaldu::bench::Stopwatch clock;
        for (long i = from; i < to; ++i) {
            makeRow(i, r);
            for (int c = 0; c < 10; ++c) {
                values[std::size_t(c)].setText(r[c]);
                st.bindNoCopy(c + 1, values[std::size_t(c)]);
            }
            st.execute();
        }
        seconds += clock.seconds();
    }
    void finish() override { st = kaldu::storage::Statement(); }
};

struct ExecuteRoad : DatabaseRoad {
    std::vector<Value> values = std::vector<Value>(10);
    Row r;
    void rows(long from, long to) override {
        const kaldu::bench::Stopwatch clock;
        for (long i = from; i < to; ++i) {
            makeRow(i, r);
            for (int c = 0; c < 10; ++c)
                values[std::size_t(c)].setText(r[c]);
            db->execute(kInsert, values);
        }
        seconds += clock.seconds();
    }
};

void BM_InsertRoadsVsRaw(benchmark::State& state) {
    const long rows = kaldu::bench::sizeFromEnvironment("KALDU_BENCH_ROWS", state.range(0));
    constexpr int kRounds = 3;
    constexpr long kBlock = 20000;
    const char* names[] = {"raw", "recordset", "prepared", "execute"};
    std::array<std::vector<double>, 4> times;
    for (auto _ : state) {
        double total = 0;
        for (int round = 0; round < kRounds; ++round) {
            kaldu::bench::TempDir dir;
            std::array<std::unique_ptr<Road>, 4> roads = {
                std::make_unique<RawRoad>(), std::make_unique<RecordsetRoad>(),
                std::make_unique<PreparedRoad>(), std::make_unique<ExecuteRoad>()};
            for (int k = 0; k < 4; ++k) {
                const fs::path file = dir.path / (std::string(names[k]) + ".mdb");
                Database::createEmpty(file, kSchema);
                roads[std::size_t(k)]->begin(file);
            }
            for (long from = 0, block = 0; from < rows; from += kBlock, ++block) {
                const long to = std::min(rows, from + kBlock);
                for (int k = 0; k < 4; ++k)  // who goes first turns with every block
                    roads[std::size_t((k + block + round) % 4)]->rows(from, to);
            }
            for (auto& road : roads)
                road->commit();
            for (int k = 0; k < 4; ++k) {
                times[std::size_t(k)].push_back(roads[std::size_t(k)]->seconds);
                total += roads[std::size_t(k)]->seconds;
            }
        }
        state.SetIterationTime(total);
    }
    state.counters["load_avg"] = kaldu::bench::loadAverage();
    state.counters["raw_rows_per_s"] = double(rows) / kaldu::bench::median(times[0]);
    kaldu::bench::Ratios ratios(state);
    for (int k = 1; k < 4; ++k)
        ratios.put({"raw", times[0]}, {names[k], times[std::size_t(k)]});
}

BENCHMARK(BM_InsertRoadsVsRaw)->Arg(1000000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

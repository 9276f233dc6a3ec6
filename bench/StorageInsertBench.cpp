// Inserting a million rows of ten text columns under a unique four-column
// index, through a table record set (AddNew, fields by ordinal, Update) and
// through raw prepared SQLite inserts, each in one transaction on a fresh
// file. Reports both rates and their ratio: the record set should keep at
// least two thirds of the raw rate.
#include "storage/Database.h"
#include "storage/Transaction.h"

#include <array>
#include <benchmark/benchmark.h>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;
using kaldu::storage::Database;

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

// The same rows for both roads; keys arrive out of index order, as a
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

struct TempDir {
    fs::path path;
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "kaldu_bench_XXXXXX").string();
        if (!mkdtemp(tmpl.data()))
            throw std::runtime_error("mkdtemp failed");
        path = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db));
}

double rawInsert(const fs::path& file, long rows) {
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr), db);
    check(
        sqlite3_exec(db, "PRAGMA journal_mode = DELETE; PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr),
        db);
    const auto start = std::chrono::steady_clock::now();
    check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v3(db, kInsert, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr), db);
    Row r;
    for (long i = 0; i < rows; ++i) {
        makeRow(i, r);
        for (int c = 0; c < 10; ++c)
            sqlite3_bind_text(st, c + 1, r[c].data(), int(r[c].size()), SQLITE_STATIC);
        check(sqlite3_step(st), db);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    const auto stop = std::chrono::steady_clock::now();
    sqlite3_close(db);
    return std::chrono::duration<double>(stop - start).count();
}

double recordsetInsert(const fs::path& file, long rows) {
    auto db = Database::open(file);
    const auto start = std::chrono::steady_clock::now();
    kaldu::storage::Transaction tx(*db);
    auto rs = db->openTable("Righe");
    const std::array<const char*, 10> names = {"Manifestazione", "Serie",  "Articolo", "Colore",
                                               "Descrizione",    "Taglia", "Um",       "Divisa",
                                               "Collezione",     "Note"};
    std::array<int, 10> ord{};
    for (int c = 0; c < 10; ++c)
        ord[c] = rs.fieldIndex(names[c]);
    Row r;
    for (long i = 0; i < rows; ++i) {
        makeRow(i, r);
        rs.addNew();
        for (int c = 0; c < 10; ++c)
            rs.setField(ord[c], std::string_view(r[c]));
        rs.update();
    }
    tx.commit();
    const auto stop = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(stop - start).count();
}

void BM_InsertRecordsetVsRaw(benchmark::State& state) {
    const long rows = state.range(0);
    double raw = 0, rs = 0;
    for (auto _ : state) {
        TempDir dir;
        Database::createEmpty(dir.path / "raw.mdb", kSchema);
        Database::createEmpty(dir.path / "rs.mdb", kSchema);
        raw = rawInsert(dir.path / "raw.mdb", rows);
        rs = recordsetInsert(dir.path / "rs.mdb", rows);
        state.SetIterationTime(raw + rs);
    }
    state.counters["raw_rows_per_s"] = double(rows) / raw;
    state.counters["recordset_rows_per_s"] = double(rows) / rs;
    state.counters["recordset_to_raw"] = raw / rs;
}

BENCHMARK(BM_InsertRecordsetVsRaw)
    ->Arg(1000000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

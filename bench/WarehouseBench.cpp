// The warehouse dispatcher against raw SQLite: 1,000,000 mixed host lines
// (customers a101, articles a300, price rows a315, invoice lines a209; 70%
// "A", 20% "V" replacing an existing row, 10% "C" deleting one) replayed
// through DataWareHouse into a warehouse database made from the template,
// and the same rows written with raw prepared SQLite statements in the same
// batches (5000 lines a transaction) into another fresh copy. The roads
// take turns over five rounds, the first road of a round swapped from round
// to round; the medians are reported, with the ratio
// raw_time_over_dispatcher_time taken per round (the dispatcher's speed as a
// share of raw's; goal: at least 0.9) and the load average.
#include "bench/BenchSupport.h"
#include "data/Schemas.h"
#include "platform/DataRoot.h"
#include "storage/Database.h"
#include "storage/TableSchema.h"
#include "warehouse/DataWareHouse.h"
#include "warehouse/TracciatiDwh.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace kaldu;
using warehouse::TracciatoRecord;

constexpr std::size_t kPerLotto = 5000;
constexpr int kGiri = 5;  // rounds, the first road swapped from round to round
constexpr std::array<const char*, 4> kCodici = {"a101", "a300", "a315", "a209"};

using kaldu::bench::TempDir;

// A value of digits filling `width`: numeric columns (serials) take it as a
// number, text columns as text.
std::string cifre(long n, std::size_t width) {
    std::string s = std::to_string(n);
    if (s.size() < width)
        s.insert(0, width - s.size(), '0');
    return s.substr(s.size() - width);
}

std::vector<std::string> generaRighe(long quante) {
    std::vector<std::string> righe;
    righe.reserve(std::size_t(quante));
    for (long i = 0; i < quante; ++i) {
        const TracciatoRecord& t = *warehouse::trovaTracciato(kCodici[std::size_t(i % 4)]);
        const long n = i / 4;
        // 7 of 10 add a new key; 2 replace a key added a few lines before;
        // 1 deletes one.
        char lettera = 'A';
        long k = n;
        if (n % 10 == 7 || n % 10 == 8) {
            lettera = 'V';
            k = n - 3;
        } else if (n % 10 == 9) {
            lettera = 'C';
            k = n - 9;
        }
        std::string s(t.lunghezza, ' ');
        s.replace(0, 4, t.codice);
        s[4] = lettera;
        for (const auto& c : t.campi) {
            if (!c.colonna)
                continue;
            const bool diChiave = std::find_if(t.chiave.begin(), t.chiave.end(), [&](const char* x) {
                                      return !std::strcmp(x, c.colonna);
                                  }) != t.chiave.end();
            std::string v = diChiave ? cifre(k, c.lunghezza) : cifre(i, c.lunghezza);
            if (diChiave && c.lunghezza < 6)
                v = std::string(c.lunghezza, 'X');  // leading key parts shared by all rows
            s.replace(c.inizio, c.lunghezza, v.substr(0, c.lunghezza));
        }
        righe.push_back(std::move(s));
    }
    return righe;
}

void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// The raw road: per table INSERT, UPDATE and DELETE prepared once, slices
// of the line bound in place.
double strada_raw(const fs::path& file, const std::vector<std::string>& righe) {
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr), db);
    check(
        sqlite3_exec(db, "PRAGMA journal_mode = DELETE; PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr),
        db);
    struct Tabella {
        const TracciatoRecord* t;
        std::vector<const warehouse::CampoRecord*> campi, chiave;
        sqlite3_stmt *ins = nullptr, *upd = nullptr, *del = nullptr;
    };
    std::array<Tabella, 4> tab;
    for (std::size_t i = 0; i < 4; ++i) {
        auto& x = tab[i];
        x.t = warehouse::trovaTracciato(kCodici[i]);
        std::string cols, vals, set, where, delw;
        for (const auto& c : x.t->campi) {
            if (!c.colonna)
                continue;
            x.campi.push_back(&c);
            const std::string n = std::to_string(x.campi.size());
            cols += (cols.empty() ? "" : ", ") + storage::quoteIdentifier(c.colonna);
            vals += (vals.empty() ? "?" : ", ?") + n;
            set += (set.empty() ? "" : ", ") + storage::quoteIdentifier(c.colonna) + " = ?" + n;
        }
        for (const char* k : x.t->chiave) {
            for (auto* c : x.campi)
                if (!std::strcmp(c->colonna, k))
                    x.chiave.push_back(c);
            const std::string q = storage::quoteIdentifier(k);
            where += (where.empty() ? "" : " AND ") + q + " = ?" +
                     std::to_string(x.campi.size() + x.chiave.size());
            delw += (delw.empty() ? "" : " AND ") + q + " = ?" + std::to_string(x.chiave.size());
        }
        const std::string tn = storage::quoteIdentifier(x.t->tabella);
        const std::string ins = "INSERT INTO " + tn + " (" + cols + ") VALUES (" + vals + ")";
        const std::string upd = "UPDATE " + tn + " SET " + set + " WHERE " + where;
        const std::string del = "DELETE FROM " + tn + " WHERE " + delw;
        check(sqlite3_prepare_v3(db, ins.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &x.ins, nullptr), db);
        check(sqlite3_prepare_v3(db, upd.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &x.upd, nullptr), db);
        check(sqlite3_prepare_v3(db, del.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &x.del, nullptr), db);
    }
    const auto lega = [](sqlite3_stmt* st, const std::string& r,
                         const std::vector<const warehouse::CampoRecord*>& cc, int primo) {
        for (std::size_t j = 0; j < cc.size(); ++j)
            sqlite3_bind_text(st, primo + int(j), r.data() + cc[j]->inizio, cc[j]->lunghezza, SQLITE_STATIC);
    };
    const auto esegui = [&](sqlite3_stmt* st) {
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        check(rc, db);
        return sqlite3_changes(db);
    };

    const auto start = std::chrono::steady_clock::now();
    std::size_t nelLotto = 0;
    check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
    for (const std::string& r : righe) {
        Tabella* x = nullptr;
        for (auto& t : tab)
            if (std::memcmp(r.data(), t.t->codice, 4) == 0)
                x = &t;
        switch (r[4]) {
        case 'A':
            lega(x->ins, r, x->campi, 1);
            esegui(x->ins);
            break;
        case 'V':
            lega(x->upd, r, x->campi, 1);
            lega(x->upd, r, x->chiave, int(x->campi.size()) + 1);
            if (esegui(x->upd) == 0) {
                lega(x->ins, r, x->campi, 1);
                esegui(x->ins);
            }
            break;
        case 'C':
            lega(x->del, r, x->chiave, 1);
            esegui(x->del);
            break;
        }
        if (++nelLotto == kPerLotto) {
            check(sqlite3_exec(db, "COMMIT; BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
            nelLotto = 0;
        }
    }
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    const auto stop = std::chrono::steady_clock::now();
    for (auto& x : tab) {
        sqlite3_finalize(x.ins);
        sqlite3_finalize(x.upd);
        sqlite3_finalize(x.del);
    }
    sqlite3_close(db);
    return std::chrono::duration<double>(stop - start).count();
}

double strada_dispatcher(const fs::path& file, const std::vector<std::string>& righe) {
    auto db = storage::Database::open(file);
    warehouse::DataWareHouse dwh;
    dwh.righePerLotto = kPerLotto;
    dwh.msPerLotto = 1'000'000'000;  // batches by size only, as the raw road
    const auto start = std::chrono::steady_clock::now();
    dwh.ApriTabelleDwh(db);
    for (const std::string& r : righe)
        dwh.SmistaRecordHost(r);
    dwh.FineProgramma();
    dwh.ChiudiTabelleDwh();
    const auto stop = std::chrono::steady_clock::now();
    if (dwh.scritturaFallita())
        throw std::runtime_error("dispatcher road lost lines");
    for (const auto& r : dwh.resoconto())
        if (r.conteggio.errori)
            throw std::runtime_error("dispatcher road wrote error rows for " + r.tabella);
    return std::chrono::duration<double>(stop - start).count();
}

void BM_WarehouseDispatcherVsRaw(benchmark::State& state) {
    const long quante = state.range(0);
    const auto righe = generaRighe(quante);
    std::vector<double> raw, disp;
    for (auto _ : state) {
        TempDir dir;
        platform::DataRoot::set(dir.path);
        for (int giro = 0; giro < kGiri; ++giro) {
            const fs::path fr = dir.path / ("raw" + std::to_string(giro) + ".mdb");
            const fs::path fd = dir.path / ("dwh" + std::to_string(giro) + ".mdb");
            storage::Database::createEmpty(fr, data::schemaSql("vorsep"));
            storage::Database::createEmpty(fd, data::schemaSql("vorsep"));
            bench::inTurn(giro, {[&] { raw.push_back(strada_raw(fr, righe)); },
                                 [&] { disp.push_back(strada_dispatcher(fd, righe)); }});
        }
        platform::DataRoot::reset();
        state.SetIterationTime(bench::median(raw) + bench::median(disp));
    }
    state.counters["load_avg"] = bench::loadAverage();
    state.counters["raw_lines_per_s"] = double(quante) / bench::median(raw);
    state.counters["dispatcher_lines_per_s"] = double(quante) / bench::median(disp);
    const auto rapporto = bench::Ratios(state).put({"raw", raw}, {"dispatcher", disp});
    std::printf(
        "warehouse: raw %.0f lines/s, dispatcher %.0f lines/s, raw time / dispatcher time %.3f (goal >= "
        "0.9)\n",
        double(quante) / bench::median(raw), double(quante) / bench::median(disp), rapporto.median);
}

BENCHMARK(BM_WarehouseDispatcherVsRaw)
    ->Arg(1000000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

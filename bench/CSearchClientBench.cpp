// The broad customer search over every company of the active event: five
// company databases of 40,000 and of 200,000 customers each (1M in all), a name criterion that nearly
// every customer meets, the result walked to its end. Against it, the raw
// limit: a plain SQLite scan of the same rows with the same condition, no
// order, on each company database in turn. The two roads take turns, three
// rounds, the first road of a round swapped from round to round; the
// medians of rows per second and of the peak heap growth while the rows are
// read are printed, with the ratio raw_time_over_search_time taken per
// round (the search's speed as a share of the raw scan's: above 1 the
// search is the faster) and the load average.
#include "bench/BenchSupport.h"
#include "core/Globals.h"
#include "model/CKALDU.h"
#include "model/CSearchClient.h"
#include "platform/DataRoot.h"
#include "platform/Paths.h"
#include "storage/Database.h"
#include "storage/Templates.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace kaldu;

constexpr int kAziende = 5;
constexpr const char* kCartella = "C:\\VORSEP\\KALDU2000";
constexpr const char* kCriterio = "E";  // contained in nearly every name below

using bench::TempRoot;

std::string codice(int i) {
    return (i < 10 ? "0" : "") + std::to_string(i);
}

std::string dbAzienda(int i) {
    return std::string(kCartella) + "\\Azienda" + codice(i) + "\\vorsep.mdb";
}

// Bytes the heap holds now, mmapped blocks included.
std::size_t heap() {
    const auto m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// Tracks the highest heap growth over a starting point, sampled as rows go.
struct Picco {
    std::size_t base = heap();
    std::size_t massimo = 0;
    void campiona() { massimo = std::max(massimo, heap() > base ? heap() - base : 0); }
};

void prepara(int clientiPerAzienda) {
    fs::create_directories(platform::resolvePath(kCartella));
    const auto config = platform::resolvePath(std::string(kCartella) + "\\Configurazione.mdb");
    storage::CreateFromSchema("configurazione", config);
    auto db = storage::Database::open(config);
    db->execute(
        "INSERT INTO Manifestazioni (Manifestazione, DescrizioneManifestazione, Data, ClientiDiversi) "
        "VALUES (1, 'Fiera', '20240101', 0)");
    db->execute("INSERT INTO ManifestazioneAttiva (Manifestazione) VALUES (1)");
    const char* prefissi[] = {"TESSITURA",  "Àrte", "lanificio", "ÉTOILE",
                              "Confezioni", "zeta", "Moda",      "BELLE"};
    for (int a = 1; a <= kAziende; ++a) {
        db->execute("INSERT INTO Aziende (Azienda, RagioneSociale) VALUES (?, ?)",
                    {codice(a), "AZIENDA " + codice(a)});
        db->execute("INSERT INTO AziendePerManifestazione (Manifestazione, Azienda, Linea, Collezione, "
                    "DescrizioneCollezione) VALUES (1, ?, 'L1', 'C1', 'Estate')",
                    {codice(a)});
        const auto file = platform::resolvePath(dbAzienda(a));
        fs::create_directories(file.parent_path());
        storage::CreateFromSchema("vorsep", file);
        auto clienti = storage::Database::open(file);
        clienti->execute("BEGIN");
        auto ins = clienti->prepare(
            "INSERT INTO Clienti (cliente, keyrag, Attivita, ragione_sociale1, ragione_sociale2, Mastro, "
            "Cint, "
            "Classe1, Localita, Nazione, Indirizzo, CAP) VALUES (?, 'KEY', 'ABBIGL', ?, ?, '01', 'L1', 'A1', "
            "'PRATO', 'ITALIA', 'VIA ROMA 1', '59100')");
        for (int i = 0; i < clientiPerAzienda; ++i) {
            // Names in no particular order, so the engine really sorts.
            const unsigned h = unsigned(i) * 2654435761u;
            ins.bindAll({storage::Value(codice(a) + std::to_string(1000000 + i)),
                         storage::Value(std::string(prefissi[h % 8]) + " " + std::to_string(h % 100000)),
                         storage::Value(std::string("SEDE ") + std::to_string(i % 97))});
            ins.execute();
        }
        clienti->execute("COMMIT");
    }
}

struct Misura {
    double secondi = 0;
    std::size_t righe = 0;
    std::size_t picco = 0;
};

Misura ricerca() {
    Misura m;
    Picco picco;
    const auto start = std::chrono::steady_clock::now();
    model::CSearchClient s;
    s.DatabaseName = dbAzienda(1);
    s.TutteAziende = true;
    s.RagioneSociale = kCriterio;
    if (s.SEARCH()) {
        for (auto& rs = *s.SearchResult; !rs.eof(); rs.moveNext()) {
            benchmark::DoNotOptimize(rs.field(3));
            if (++m.righe % 4096 == 0)
                picco.campiona();
        }
    }
    picco.campiona();
    m.secondi = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.picco = picco.massimo;
    if (s.lastError())
        throw std::runtime_error(s.lastError()->what());
    return m;
}

void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// The same rows and columns read straight from each company database.
Misura scansione() {
    Misura m;
    Picco picco;
    const auto start = std::chrono::steady_clock::now();
    for (int a = 1; a <= kAziende; ++a) {
        sqlite3* db = nullptr;
        check(
            sqlite3_open_v2(platform::resolvePath(dbAzienda(a)).c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
            db);
        sqlite3_stmt* st = nullptr;
        check(
            sqlite3_prepare_v2(db,
                               "SELECT serial, cliente, Attivita, trim(ragione_sociale1) || ' ' || "
                               "trim(ragione_sociale2), classe1, Localita, Nazione, indirizzo || char(13) || "
                               "cap || ' ' || localita FROM clienti WHERE ifnull(ragione_sociale1, '') || "
                               "ifnull(ragione_sociale2, '') LIKE ?",
                               -1, &st, nullptr),
            db);
        const std::string motivo = std::string("%") + kCriterio + "%";
        sqlite3_bind_text(st, 1, motivo.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(st, 3));
            if (++m.righe % 4096 == 0)
                picco.campiona();
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    picco.campiona();
    m.secondi = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.picco = picco.massimo;
    return m;
}

void BM_RicercaClientiTutteAziende(benchmark::State& state) {
    for (auto _ : state) {
        TempRoot root;
        core::ResetGlobals();
        prepara(int(state.range(0)));
        core::G().ModalitaSilenziosa = true;
        core::G().AziendaSelezionata = "01";
        model::Applicazione();
        std::vector<double> tempiRaw, tempiRicerca, piccoRaw, piccoRicerca;
        std::size_t righeRaw = 0, righe = 0;
        for (int giro = 0; giro < 3; ++giro) {
            bench::inTurn(giro, {[&] {
                                     const Misura r = scansione();
                                     righeRaw = r.righe;
                                     tempiRaw.push_back(r.secondi);
                                     piccoRaw.push_back(double(r.picco));
                                 },
                                 [&] {
                                     const Misura s = ricerca();
                                     righe = s.righe;
                                     tempiRicerca.push_back(s.secondi);
                                     piccoRicerca.push_back(double(s.picco));
                                 }});
            if (righeRaw != righe)
                throw std::runtime_error("the two roads read different rows");
        }
        core::ResetGlobals();
        state.SetIterationTime(1);
        state.counters["load_avg"] = kaldu::bench::loadAverage();
        state.counters["rows"] = double(righe);
        state.counters["raw_rows_per_s"] = double(righe) / bench::median(tempiRaw);
        state.counters["search_rows_per_s"] = double(righe) / bench::median(tempiRicerca);
        bench::Ratios(state).put({"raw", tempiRaw}, {"search", tempiRicerca});
        state.counters["raw_peak_MB"] = bench::median(piccoRaw) / 1e6;
        state.counters["search_peak_MB"] = bench::median(piccoRicerca) / 1e6;
    }
}

// Two sizes: the peak memory of the search stays the same when the rows
// found grow fivefold.
BENCHMARK(BM_RicercaClientiTutteAziende)
    ->Arg(40000)
    ->Arg(200000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

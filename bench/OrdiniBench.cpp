// Registering 10,000 fair orders of 20 lines each, one registration (one
// transaction) per order, through Ordine's registration and through raw
// prepared SQLite statements doing the same work per order (header insert,
// line delete, 20 line inserts, commit), each road on a fresh company
// database of its own. The roads take turns every ten orders, the first
// road of a block swapped from block to block, so both see the same
// machine; each of three rounds gives a ratio, raw_time_over_registra_time
// (above 1 the registration is the faster), and its median with the lowest
// and highest is reported with the median rates and the load average.
// KALDU_BENCH_ORDERS lowers the count for a quick look.
#include "bench/BenchSupport.h"
#include "model/RegistraOrdine.h"
#include "platform/DataRoot.h"
#include "platform/Paths.h"
#include "storage/Templates.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace kaldu;

// Both roads get their lines from makeOrder, so this count changes the work of each of them alike.
constexpr int kLinee = 20;
// Both roads store the same order numbers under event 12 and series A, so each needs a database of
// its own.
constexpr const char* kDbRegistra = "C:\\VORSEP\\KALDU2000\\Azienda01\\vorsep.mdb";
constexpr const char* kDbRaw = "C:\\VORSEP\\KALDU2000\\Azienda02\\vorsep.mdb";

using bench::TempRoot;

// The path is resolved on the data root in force at the call, so a TempRoot must already be alive.
// The folder is made first because the database file is created inside it.
fs::path makeDatabase(const char* windowsPath) {
    const fs::path file = platform::resolvePath(windowsPath);
    fs::create_directories(file.parent_path());
    storage::CreateFromSchema("vorsep", file);
    return file;
}

// The order depends on numero alone, so both roads store equal content for the same number. Order
// 5001, for example, gets customer 011000001 (5001 % 5000 = 1) and articles ART20101 to ART20120
// (5001 % 300 = 201).
model::Ordine makeOrder(int32_t numero) {
    model::Ordine o;
    o.FUNZIONE_ODL = "ADD";
    // Only the registration goes by this name; raw() writes to the file it is given.
    o.DbName = kDbRegistra;
    o.CodiceManifestazione = "12";
    o.serie = "A";
    o.Numero = numero;
    o.Data = "20240305";
    o.CodiceCliente = "01" + std::to_string(1000000 + numero % 5000);
    o.CodiceAgente = "AG1";
    o.note = "Ordine di prova";
    for (int i = 1; i <= kLinee; ++i) {
        model::RigaOrdine r;
        // The factor 100 leaves room for the line number, so articles don't repeat within an
        // order; the same set comes back every 300 orders.
        r.articolo = "ART" + std::to_string(numero % 300 * 100 + i);
        r.colore = "C" + std::to_string(i % 13);
        r.SerieTipo = "S1";
        r.UM = "MT";
        r.Qta = 10 + i;
        // The price is text with a decimal comma, while raw() binds the number 12.5 directly.
        r.prezzo = "12,50";
        r.L_Collezione = "C24";
        r.L_Raggr = "IT";
        r.L_Divisa = "EUR";
        r.L_Um = "MT";
        o.RigheOrdine()->Add(r);
    }
    return o;
}

// Orders first..last through the registration; the seconds they took.
double registra(int first, int last) {
    const model::AziendaInLavoro azienda{"TESSITURA DI PROVA", 1};
    // The order numbers are expected to be free, so a request for another one stops the run
    // instead of letting a renumbering into the timing.
    const model::FonteNumeroOrdine numeri = [](const model::Ordine&) -> std::string {
        throw Error(errnum::DuplicateKey, "no renumbering expected");
    };
    double seconds = 0;
    for (int n = first; n <= last; ++n) {
        model::Ordine o = makeOrder(n);  // building the order is the caller's work
        const bench::Stopwatch clock;
        model::ScriviOrdine(o, azienda, numeri);
        seconds += clock.seconds();
    }
    return seconds;
}

// One check serves exec, prepare and step, since a step that succeeds returns SQLITE_DONE or
// SQLITE_ROW rather than SQLITE_OK. The message is read from the connection, so db must still be
// open.
void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// The same rows per order, opening the database per order as the
// registration does.
double raw(const fs::path& file, int first, int last) {
    double seconds = 0;
    for (int n = first; n <= last; ++n) {
        model::Ordine o = makeOrder(n);
        const bench::Stopwatch clock;
        sqlite3* db = nullptr;
        // Without SQLITE_OPEN_CREATE a missing file is an error, not a new empty database. NOMUTEX
        // is enough because a single thread uses the connection.
        check(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr), db);
        check(sqlite3_exec(db, "PRAGMA journal_mode = DELETE; BEGIN IMMEDIATE", nullptr, nullptr, nullptr),
              db);
        sqlite3_stmt *head = nullptr, *del = nullptr, *line = nullptr;
        // Statements belong to their connection, so a connection per order also means preparing
        // them again per order, within the measured time.
        check(sqlite3_prepare_v2(
                  db,
                  "INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero, Data, CodiceCliente,"
                  " CodiceAgente, Note, AreaDivisa, AreaUM) VALUES (12, ?, ?, ?, ?, ?, ?, ?, ?)",
                  -1, &head, nullptr),
              db);
        sqlite3_bind_text(head, 1, o.serie.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(head, 2, o.Numero);
        sqlite3_bind_text(head, 3, o.Data.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(head, 4, o.CodiceCliente.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(head, 5, o.CodiceAgente.c_str(), -1, SQLITE_TRANSIENT);
        // The joined string is gone at the end of this statement, before the step runs, so SQLite
        // must take its own copy through SQLITE_TRANSIENT.
        sqlite3_bind_text(head, 6, (o.note + " ").c_str(), -1, SQLITE_TRANSIENT);
        // Literals last as long as the program, so SQLITE_STATIC spares the copy.
        sqlite3_bind_text(head, 7, "EUR", -1, SQLITE_STATIC);
        sqlite3_bind_text(head, 8, "MT", -1, SQLITE_STATIC);
        check(sqlite3_step(head), db);
        // No number is repeated within a round, so this finds no rows; it stays in for the cost of
        // the lookup.
        check(sqlite3_prepare_v2(
                  db, "DELETE FROM RigheOrdiniFiera WHERE Manifestazione = 12 AND Serie = ? AND Numero = ?",
                  -1, &del, nullptr),
              db);
        sqlite3_bind_text(del, 1, o.serie.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(del, 2, o.Numero);
        check(sqlite3_step(del), db);
        // Prepared once and stepped for each line of the order; only the bound values change.
        check(sqlite3_prepare_v2(
                  db,
                  "INSERT INTO RigheOrdiniFiera (Manifestazione, Serie, Numero, Riga, Articolo, Colore,"
                  " SerieTipo, CodiceCosto, TipoColore, Um, Qta, Prezzo, L_Collezione, L_Raggr,"
                  " L_Divisa, L_Um) VALUES (12, ?, ?, ?, ?, ?, ?, ' ', ' ', ?, ?, ?, ?, ?, ?, ?)",
                  -1, &line, nullptr),
              db);
        int riga = 1;
        for (const auto& r : *o.RigheOrdine()) {
            sqlite3_bind_text(line, 1, o.serie.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(line, 2, o.Numero);
            sqlite3_bind_int(line, 3, riga++);
            sqlite3_bind_text(line, 4, r->articolo.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(line, 5, r->colore.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(line, 6, (r->SerieTipo + " ").c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(line, 7, r->UM.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(line, 8, r->Qta);
            sqlite3_bind_double(line, 9, 12.5);
            sqlite3_bind_text(line, 10, r->L_Collezione.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(line, 11, r->L_Raggr.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(line, 12, r->L_Divisa.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(line, 13, r->L_Um.c_str(), -1, SQLITE_TRANSIENT);
            check(sqlite3_step(line), db);
            // A statement that has been stepped refuses new bindings until it is reset. The old
            // values survive the reset, but the next pass overwrites all thirteen.
            sqlite3_reset(line);
        }
        // sqlite3_close refuses a connection that still has unfinalized statements, so these go
        // first.
        sqlite3_finalize(head);
        sqlite3_finalize(del);
        sqlite3_finalize(line);
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
        sqlite3_close(db);
        // The time covers opening, preparing, committing and closing, but not makeOrder, as in
        // registra().
        seconds += clock.seconds();
    }
    return seconds;
}

void BM_RegistraOrdini(benchmark::State& state) {
    const int orders = int(bench::sizeFromEnvironment("KALDU_BENCH_ORDERS", state.range(0)));
    constexpr int kRounds = 3, kBlock = 10;
    std::vector<double> rawTimes, registraTimes;
    for (auto _ : state) {
        double total = 0;
        for (int round = 0; round < kRounds; ++round) {
            // A new root for each round means both databases start empty, so order numbers can
            // begin at 1 again.
            TempRoot root;
            const fs::path rawFile = makeDatabase(kDbRaw);
            makeDatabase(kDbRegistra);
            double rawRound = 0, registraRound = 0;
            for (int first = 1; first <= orders; first += kBlock) {
                // The last block may be short: 25 orders give 1-10, 11-20 and 21-25. Their turn
                // numbers in round 0 are 0, 1 and 2 by integer division, and adding the round
                // shifts which road opens it.
                const int last = std::min(orders, first + kBlock - 1);
                // Who goes first changes every block.
                bench::inTurn(first / kBlock + round, {[&] { rawRound += raw(rawFile, first, last); },
                                                       [&] { registraRound += registra(first, last); }});
            }
            // Both times of a round go in at the same index, which keeps them paired for the
            // ratios.
            rawTimes.push_back(rawRound);
            registraTimes.push_back(registraRound);
            total += rawRound + registraRound;
        }
        // The reported time is the sum of both roads over all rounds, without the creation of the
        // databases.
        state.SetIterationTime(total);
    }
    state.counters["load_avg"] = kaldu::bench::loadAverage();
    // Each stored time covers one round of all the orders, so 10,000 orders with a median of 20
    // seconds give 500 per second.
    state.counters["raw_orders_per_s"] = orders / bench::median(rawTimes);
    state.counters["registra_orders_per_s"] = orders / bench::median(registraTimes);
    bench::Ratios(state).put({"raw", rawTimes}, {"registra", registraTimes});
}

// One iteration is enough because the rounds repeat the work inside it. UseManualTime makes the
// library take the value given to SetIterationTime instead of its own clock.
BENCHMARK(BM_RegistraOrdini)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

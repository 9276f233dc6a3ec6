// The sales-area check over 200,000 order headers (one in ten recorded with
// an area that no longer matches, so TR_Errori is rebuilt with 20,000 rows)
// against the raw limit: the sqlite3 shell doing the same look-up per order
// (the row-value ">=" on AreeDiVendita's index, ordered, LIMIT 1) and
// writing the orders that differ into a table. The two roads take turns,
// the order swapped from round to round; the median of the per-round ratios
// check_time_over_shell_time is reported (the goal is at most 1.5) with its
// lowest and highest, the load average of the machine and which road is
// the faster.
#include "bench/BenchSupport.h"
#include "core/Globals.h"
#include "core/Shell.h"
#include "platform/Paths.h"
#include "printing/TabelleReport.h"
#include "storage/Database.h"
#include "storage/Templates.h"
#include "storage/Transaction.h"
#include "tests/support/ShellDiProva.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace kaldu;
using kaldu::bench::Stopwatch;

constexpr int kAree = 400;

void prepara(long ordini) {
    platform::DataRoot::current();
    std::filesystem::create_directories(platform::resolvePath("C:\\VORSEP\\KALDU2000\\Azienda01"));
    const auto terminale = platform::resolvePath("C:\\VORSEP\\KALDU2000\\terminal.mdb");
    storage::CreateFromSchema("terminal", terminale);
    {
        auto db = storage::Database::open(terminale);
        storage::Transaction t(*db);
        auto st =
            db->prepare("INSERT INTO AreeDiVendita (Codice, Azienda, Descrizione, Collezione, Raggr, Divisa, "
                        "Um) VALUES (?, ?, ?, 'PE27U', 'EUR    ', 'EUR  ', 'PZ')");
        for (const char* azienda : {"01", "02"})
            for (int a = 0; a < kAree; a += (azienda[1] == '1' ? 1 : 3)) {
                char codice[8];
                std::snprintf(codice, sizeof codice, "%03d", a * 2);  // odd codes are gone
                st.bindAll({codice, azienda, "AREA " + std::string(codice)});
                st.execute();
            }
        t.commit();
    }
    const auto azienda = platform::resolvePath("C:\\VORSEP\\KALDU2000\\Azienda01\\vorsep.mdb");
    storage::CreateFromSchema("vorsep", azienda);
    auto db = storage::Database::open(azienda);
    storage::Transaction t(*db);
    auto st =
        db->prepare("INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero, CodiceArea, AreaDescr, "
                    "AreaDivisa, AreaUM) VALUES (1, 'A', ?, ?, ?, 'EUR', 'PZ')");
    for (long i = 0; i < ordini; ++i) {
        const int area = int(i % kAree) * 2 + (i % 10 == 0 ? 1 : 0);
        char codice[8];
        std::snprintf(codice, sizeof codice, "%03d", area);
        st.bindAll({static_cast<long long>(i), codice, "AREA " + std::string(codice)});
        st.execute();
    }
    t.commit();
}

double controllo() {
    const Stopwatch w;
    const auto esito = printing::ControllaAreeDiVendita();
    if (!esito.riuscito() || !esito.tabellaRicostruita)
        throw std::runtime_error("the check failed");
    return w.seconds();
}

double shell() {
    const Stopwatch w;
    const std::string azienda =
        platform::resolvePath("C:\\VORSEP\\KALDU2000\\Azienda01\\vorsep.mdb").string();
    const std::string terminale = platform::resolvePath("C:\\VORSEP\\KALDU2000\\terminal.mdb").string();
    bench::shell(
        {bench::kShell, azienda, "ATTACH '" + terminale + "' AS t;", "DROP TABLE IF EXISTS diff;",
         "CREATE TABLE diff AS WITH s AS (SELECT o.Serie, o.Numero, o.CodiceArea, o.AreaDescr, "
         "o.AreaDivisa, o.AreaUM, (SELECT a.rowid FROM t.AreeDiVendita a WHERE (a.Codice, a.Azienda, "
         "a.Collezione, a.Raggr, a.Divisa, a.Um) >= (o.CodiceArea, '01', ' ', ' ', ' ', ' ') ORDER BY "
         "a.Codice, a.Azienda, a.Collezione, a.Raggr, a.Divisa, a.Um LIMIT 1) AS r FROM "
         "TestateOrdiniFiera o) SELECT s.Serie, s.Numero, s.AreaDescr, s.AreaDivisa, s.AreaUM, "
         "a.Descrizione, a.Divisa, a.Um FROM s LEFT JOIN t.AreeDiVendita a ON a.rowid = s.r WHERE "
         "a.rowid IS NULL OR trim(a.Codice) <> trim(s.CodiceArea) OR trim(a.Azienda) <> '01' OR "
         "trim(a.Divisa) <> trim(s.AreaDivisa) OR trim(a.Um) <> trim(s.AreaUM) OR "
         "trim(a.Descrizione) <> trim(s.AreaDescr);"});
    return w.seconds();
}

void BM_ControllaAreeDiVenditaVsShell(benchmark::State& state) {
    bench::TempRoot root;
    core::ResetGlobals();
    core::G().PercorsoApplicazione = "C:\\VORSEP\\KALDU2000";
    core::G().AziendaSelezionata = "01";
    core::ShellDiProva procedure;
    procedure.eseguiSql = true;
    core::ScopedShell scoped(procedure);
    prepara(state.range(0));
    for (auto _ : state) {
        controllo();  // files in the page cache and TR_Errori made once, for both roads
        const double caricoPrima = bench::loadAverage();
        std::vector<double> controlli, limiti;
        const auto nostro = [&] {
            procedure.azzera();
            controlli.push_back(controllo());
        };
        const auto limite = [&] { limiti.push_back(shell()); };
        for (int round = 0; round < bench::kRoundsAlternati; ++round)
            bench::inTurn(round, {nostro, limite});
        state.SetIterationTime(bench::median(controlli));
        state.counters["check_ms"] = bench::median(controlli) * 1e3;
        state.counters["shell_ms"] = bench::median(limiti) * 1e3;
        bench::Ratios(state).put({"check", controlli}, {"shell", limiti});
        state.counters["rounds"] = bench::kRoundsAlternati;
        state.counters["load_avg_start"] = caricoPrima;
        state.counters["load_avg_end"] = bench::loadAverage();
    }
    core::ResetGlobals();
}

BENCHMARK(BM_ControllaAreeDiVenditaVsShell)
    ->Arg(bench::sizeFromEnvironment("KALDU_BENCH_ORDERS", 200000))
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

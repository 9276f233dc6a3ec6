// The consistency checks of imported data and the search of the articles in
// several price lists, over a company database of 300,000 price rows and
// 20,000 articles, each against the raw limit: the sqlite3 shell running
// the same statements on the same file. And the list of customers found,
// filled with 20,000 customers, against the search alone walked to its end.
// The roads take turns for several rounds; the median ratio of each pair,
// named by what it divides (check0_time_over_shell_time: ours over the
// limit, below 1 ours is the faster), and the load average are printed.
#include "bench/BenchSupport.h"
#include "core/Globals.h"
#include "hostfiles/ArticoliPiuListini.h"
#include "hostfiles/ControlliDati.h"
#include "model/CKALDU.h"
#include "model/CSearchClient.h"
#include "model/ClientiTrovati.h"
#include "platform/Paths.h"
#include "storage/Database.h"
#include "storage/Templates.h"
#include "storage/Transaction.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace kaldu;
using bench::Stopwatch;

constexpr const char* kCartella = "C:\\VORSEP\\KALDU2000";
constexpr const char* kDatabase = "C:\\VORSEP\\KALDU2000\\Azienda01\\vorsep.mdb";
constexpr int kCollezioni = 20;

std::string collezione(int i) {
    return "C" + std::string(i < 10 ? "0" : "") + std::to_string(i);
}

// 20,000 articles, each priced in the three headers of five collections
// (300,000 rows); a few prices and articles are left out so that every
// check finds something. Codes carry the host's trailing blanks.
void prepara(long articoli) {
    fs::create_directories(platform::resolvePath(std::string(kCartella) + "\\Azienda01"));
    const auto config = platform::resolvePath(std::string(kCartella) + "\\Configurazione.mdb");
    storage::CreateFromSchema("configurazione", config);
    auto c = storage::Database::open(config);
    c->execute("INSERT INTO Aziende (Azienda, RagioneSociale) VALUES ('01', 'LANIFICIO')");
    c->execute("INSERT INTO Manifestazioni (Manifestazione, Data) VALUES (1, '20260101')");
    c->execute("INSERT INTO ManifestazioneAttiva (Manifestazione) VALUES (1)");
    for (int k = 1; k <= kCollezioni; ++k)
        c->execute("INSERT INTO AziendePerManifestazione (Manifestazione, Azienda, Linea, Collezione, "
                   "DescrizioneCollezione) VALUES (1, '01', '  ', ?, '')",
                   {collezione(k)});

    const auto file = platform::resolvePath(kDatabase);
    storage::CreateFromSchema("vorsep", file);
    auto db = storage::Database::open(file);
    storage::Transaction t(*db);
    const char* aree[][3] = {
        {"IT     ", "EUR  ", "MT"}, {"DE     ", "EUR  ", "MT"}, {"US     ", "USD  ", "YD"}};
    auto testata =
        db->prepare("INSERT INTO testata_listini (cod_list, raggr, divisa, um, desc_raggr, codice) "
                    "VALUES (?, ?, ?, ?, 'AREA', ?)");
    int codice = 0;
    for (int k = 1; k <= kCollezioni + 1; ++k)  // the last one has no rows
        for (const auto& a : aree) {
            testata.bindAll({collezione(k) + "  ", a[0], a[1], a[2], std::to_string(++codice)});
            testata.execute();
        }
    auto articolo =
        db->prepare("INSERT INTO articoli (articolo, serial, descrizione) VALUES (?, ?, 'ARTICOLO')");
    auto prezzo =
        db->prepare("INSERT INTO articoli_in_listino (cod_list, raggr, divisa, um, serial, tipo_colore, "
                    "codi_costo, prezzo, codice) VALUES (?, ?, ?, ?, ?, '1', '0', '12,50', '0001')");
    for (long s = 1; s <= articoli; ++s) {
        if (s % 1000 != 7) {  // a few serials without article
            articolo.bindAll({"ART" + std::to_string(s), storage::Value(s)});
            articolo.execute();
        }
        if (s % 1000 == 9)  // a few articles without price
            continue;
        for (int j = 0; j < 5; ++j) {
            const int k = int((s + j * 4) % kCollezioni) + 1;
            for (int a = 0; a < 3; ++a) {
                if (s % 500 == 3 && a == 2)  // a few missing areas
                    continue;
                prezzo.bindAll({collezione(k) + "  ", aree[a][0], aree[a][1], aree[a][2], storage::Value(s)});
                prezzo.execute();
            }
        }
    }
    auto cliente =
        db->prepare("INSERT INTO clienti (cliente, ragione_sociale1, ragione_sociale2, area_vend, "
                    "div_abi, Localita, Nazione) VALUES (?, ?, '', ?, 'EUR  ', 'PRATO', 'ITALIA')");
    for (long i = 0; i < articoli; ++i) {
        cliente.bindAll({std::to_string(100000000 + i), "CLIENTE " + std::to_string((i * 7919) % articoli),
                         i % 100 == 1 ? "XX     " : "IT     "});
        cliente.execute();
    }
    t.commit();
}

// The globals of company 01 on a root just filled, the application started.
void avvia(long articoli) {
    core::ResetGlobals();
    core::G().ModalitaSilenziosa = true;
    core::G().PercorsoApplicazione = kCartella;
    core::G().AziendaSelezionata = "01";
    prepara(articoli);
    model::Applicazione();
}

// The sqlite3 shell running `statements` on the company database, with
// the parameters set as the program binds them.
void shellStatements(const std::vector<std::string>& statements, const std::vector<std::string>& params) {
    std::vector<std::string> argv{bench::kShell, platform::resolvePath(kDatabase).string()};
    for (std::size_t i = 0; i < params.size(); ++i)
        argv.push_back(".parameter set ?" + std::to_string(i + 1) + " '" + params[i] + "'");
    argv.push_back(".output /dev/null");
    for (const auto& s : statements)
        argv.push_back(s + ";");
    bench::shell(argv);
}

// The seven checks, each against the shell building the same TMP_AC on the
// same file and counting its result. Every round runs each check and its
// shell in turn, the order swapped from round to round, so that both find
// the file as the other left it equally often; each check's ratio
// (checkN_time_over_shell_time) is the median of its rounds, printed with
// its lowest and highest.
void BM_ControlliVsShell(benchmark::State& state) {
    const long articoli = bench::sizeFromEnvironment("KALDU_BENCH_ARTICOLI", 20000);
    for (auto _ : state) {
        bench::TempRoot root;
        avvia(articoli);
        const auto collezioni = hostfiles::CollezioniAziendaSelezionata();
        const double caricoPrima = bench::loadAverage();

        constexpr int kControlli = int(hostfiles::kControlli.size());
        std::vector<std::vector<double>> nostri(kControlli), limiti(kControlli);
        for (int round = 0; round < bench::kRoundsAlternati; ++round)
            for (int i = 0; i < kControlli; ++i) {
                const auto nostro = [&] {
                    Stopwatch s;
                    const auto esito = hostfiles::EseguiControllo(i);
                    nostri[std::size_t(i)].push_back(s.seconds());
                    if (!esito.eseguito)
                        throw std::runtime_error("check " + std::to_string(i) + ": " + esito.errore);
                    state.counters["rows_check" + std::to_string(i)] = double(esito.righe);
                };
                const auto limite = [&] {
                    const auto sql = hostfiles::IstruzioniControllo(i, collezioni);
                    std::vector<std::string> statements{"DROP TABLE IF EXISTS TMP_AC", "BEGIN"};
                    statements.insert(statements.end(), sql.istruzioni.begin(), sql.istruzioni.end());
                    statements.push_back("SELECT COUNT(*) FROM (" +
                                         sql.risultato.substr(0, sql.risultato.find(';')) + ")");
                    statements.push_back("COMMIT");
                    Stopwatch s;
                    shellStatements(statements, sql.parametri);
                    limiti[std::size_t(i)].push_back(s.seconds());
                };
                bench::inTurn(round, {nostro, limite});
            }
        double totale = 0;
        bench::Ratios ratios(state);
        for (int i = 0; i < kControlli; ++i) {
            ratios.put({"check" + std::to_string(i), nostri[std::size_t(i)]},
                       {"shell", limiti[std::size_t(i)]});
            totale += bench::median(nostri[std::size_t(i)]);
        }
        state.counters["rounds"] = bench::kRoundsAlternati;
        state.counters["load_avg_start"] = caricoPrima;
        state.counters["load_avg_end"] = bench::loadAverage();
        state.SetIterationTime(totale);
        core::ResetGlobals();
    }
}

// The search of frmCntArt against the shell running its query, over more
// rounds than the checks: one round cannot tell a regression from the
// machine. The roads take turns, and which goes first alternates from round
// to round; the median of the per-round ratios is printed with its lowest
// and highest and the load average at the start and at the end.
constexpr int kRoundsArticoli = 9;

void BM_ArticoliPiuListiniVsShell(benchmark::State& state) {
    const long articoli = bench::sizeFromEnvironment("KALDU_BENCH_ARTICOLI", 20000);
    for (auto _ : state) {
        bench::TempRoot root;
        avvia(articoli);
        const auto collezioni = hostfiles::CollezioniAziendaSelezionata();
        const std::string sql = hostfiles::QueryArticoliPiuListini(int(collezioni.size()));
        const double caricoPrima = bench::loadAverage();
        auto nostra = [&] {
            Stopwatch s;
            hostfiles::ArticoliPiuListini a;
            a.carica();
            const double t = s.seconds();
            if (!a.errori.empty() || a.righe.empty())
                throw std::runtime_error("the search of articles in several price lists found nothing");
            state.counters["rows"] = double(a.righe.size());
            return t;
        };
        auto shell = [&] {
            Stopwatch s;
            shellStatements({sql}, collezioni);
            return s.seconds();
        };
        std::vector<double> tempiNostri, tempiShell;
        for (int round = 0; round < kRoundsArticoli; ++round)
            bench::inTurn(round,
                          {[&] { tempiNostri.push_back(nostra()); }, [&] { tempiShell.push_back(shell()); }});
        double totale = 0;
        for (double t : tempiNostri)
            totale += t;
        bench::Ratios(state).put({"cntart", tempiNostri}, {"shell", tempiShell});
        state.counters["rounds"] = kRoundsArticoli;
        state.counters["load_avg_start"] = caricoPrima;
        state.counters["load_avg_end"] = bench::loadAverage();
        state.SetIterationTime(totale / kRoundsArticoli);
        core::ResetGlobals();
    }
}

// The search alone, walked to its end reading the list's ten fields.
double soloRicerca(std::size_t& righe) {
    Stopwatch s;
    model::CSearchClient r;
    r.DatabaseName = kDatabase;
    r.RagioneSociale = "CLIENTE";
    if (!r.SEARCH())
        throw std::runtime_error("the search found nobody");
    righe = 0;
    for (auto& rs = *r.SearchResult; !rs.eof(); rs.moveNext()) {
        for (int i = 0; i < rs.fieldCount(); ++i)
            benchmark::DoNotOptimize(rs.field(i));
        ++righe;
    }
    return s.seconds();
}

double ricercaEdElenco(std::size_t& righe) {
    Stopwatch s;
    model::CSearchClient r;
    r.DatabaseName = kDatabase;
    r.RagioneSociale = "CLIENTE";
    if (!r.SEARCH())
        throw std::runtime_error("the search found nobody");
    model::ElencoClientiTrovati elenco("LANIFICIO", false);
    elenco.carica(*r.SearchResult);
    righe = elenco.righe().size();
    return s.seconds();
}

void BM_ClientiTrovatiVsRicerca(benchmark::State& state) {
    const long clienti = bench::sizeFromEnvironment("KALDU_BENCH_ARTICOLI", 20000);
    for (auto _ : state) {
        bench::TempRoot root;
        avvia(clienti);
        const double caricoPrima = bench::loadAverage();
        std::vector<double> tempiElenco, tempiRicerca;
        std::size_t a = 0, b = 0;
        for (int round = 0; round < bench::kRoundsAlternati; ++round)
            bench::inTurn(round, {[&] { tempiElenco.push_back(ricercaEdElenco(a)); },
                                  [&] { tempiRicerca.push_back(soloRicerca(b)); }});
        if (a != b)
            throw std::runtime_error("the two roads read different rows");
        state.counters["rows"] = double(a);
        bench::Ratios(state).put({"list", tempiElenco}, {"search", tempiRicerca});
        state.counters["rounds"] = bench::kRoundsAlternati;
        state.counters["load_avg_start"] = caricoPrima;
        state.counters["load_avg_end"] = bench::loadAverage();
        state.SetIterationTime(bench::median(tempiElenco));
        core::ResetGlobals();
    }
}

BENCHMARK(BM_ControlliVsShell)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArticoliPiuListiniVsShell)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClientiTrovatiVsRicerca)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

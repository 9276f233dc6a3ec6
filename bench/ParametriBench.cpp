// Opening the general parameters window for a company with 500 master
// accounts and confirming it unchanged, through the window's logic object
// (the parameters and accounts read, the load's rules, the grid's check,
// the rebuild of every account, the parameters, the settings file and the
// companies read again, in one unit of work), against the sqlite3 shell
// doing the same reads and the delete-and-insert of the same rows in one
// transaction. The roads take turns in each round, the first road swapped
// from round to round; the median of the rounds' ratios,
// window_time_over_shell_time (the limit 1.5), is reported with its lowest
// and highest, the load average and which road is the faster.
// KALDU_BENCH_MASTRI changes the number of accounts.
#include "bench/BenchSupport.h"
#include "core/Globals.h"
#include "core/Shell.h"
#include "model/CKALDU.h"
#include "model/CaricaCorrenti.h"
#include "model/Manifestazione.h"
#include "model/Mastro.h"
#include "model/SchedaParametri.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "storage/Database.h"
#include "storage/Templates.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace kaldu;

constexpr int kRounds = 7;
constexpr const char* kConfig = "C:\\VORSEP\\KALDU2000\\Configurazione.mdb";

// The application's loaders, without the rest of the shell.
class ShellBench : public core::ShellBase {
public:
    void CompletaAvvio() override {}
    void CaricaParametriGenerali(int32_t m, const std::string& a) override {
        core::G().ParametriGeneraliCorrenti = model::LeggiParametriGenerali(m, a);
    }
    void CaricaParametriStampa(int32_t, const std::string&, const std::string&) override {}
    void CaricaMastriCorrenti(int32_t m, const std::string& a) override {
        core::G().MastriCorrenti = model::LeggiMastri(m, a);
    }
    int32_t ContaAziende() override { return 2; }
    void AttivaAziendaSelezionata() override {}
    void PreparaArchivioAzienda(const std::string&) override {}
    std::string NuovoNumeroOrdine(const model::Ordine&) override { return "1"; }
    void ModificaCampoTabella(storage::Database&, const std::string&, const std::string&, const std::string&,
                              std::optional<int32_t>, std::optional<int32_t>) override {}
    void ImpostaProprietaCampo(storage::Database&, const std::string&, const std::string&, const std::string&,
                               const storage::Value&) override {}
    int32_t FinestraZip() override { return 0; }
};

// Any box is a failure of the road.
class NessunaFinestra : public platform::MessageBoxService {
public:
    int show(const std::string& text, const std::string&, int) override {
        throw std::runtime_error("unexpected message: " + text);
    }
};

std::string mastro(int i) {
    return std::to_string(1000 + i);
}

// Company 01 with its accounts at event 1 (and company 02's at the same
// event, which stay), the parameters row and the settings file.
void prepara(long mastri) {
    const fs::path file = platform::resolvePath(kConfig);
    fs::create_directories(file.parent_path());
    storage::CreateFromSchema("configurazione", file);
    auto db = storage::Database::open(file);
    db->execute("BEGIN");
    db->execute("INSERT INTO Aziende (Azienda, Ditta, RagioneSociale, \"Tipologia Azienda\") VALUES "
                "('01', '111', 'Lanificio', 0), ('02', '222', 'Tessuti', 1)");
    db->execute("INSERT INTO LineeAzienda VALUES ('01', 'L1', 'Uomo'), ('01', 'L2', 'Donna')");
    db->execute("INSERT INTO Manifestazioni (Manifestazione, DescrizioneManifestazione, Data, OffertaUnica) "
                "VALUES (1, 'Fiera', '20260901', 1)");
    db->execute("INSERT INTO ManifestazioneAttiva VALUES (1)");
    db->execute(
        "INSERT INTO AziendePerManifestazione VALUES (1, '01', 'L1', 'PE', 'a'), (1, '01', 'L2', 'PF', 'b')");
    db->execute(
        "INSERT INTO \"ParametriPerAzienda/Manifestazione\" (Azienda, Manifestazione, SegnalazioneScelte) "
        "VALUES ('01', 1, 5)");
    for (const char* azienda : {"01", "02"})
        for (long i = 0; i < mastri; ++i)
            db->execute("INSERT INTO \"MastriPerAzienda/Manifestazione\" VALUES (?, 1, ?, ?, ?, 'AB', ?)",
                        {storage::Value(azienda), storage::Value(mastro(int(i))),
                         storage::Value(i % 2 ? "L1" : "L2"), storage::Value("Mastro " + std::to_string(i)),
                         storage::Value(int64_t{i})});
    db->execute("COMMIT");
    std::ofstream(platform::resolvePath("C:\\VORSEP\\KALDU2000\\Kaldu.ini"))
        << "[GENERAL]\r\nTipoImportazione=1\r\nTipoTerm=2\r\n";
}

// The window opened and confirmed unchanged; its seconds.
double finestra(long mastri) {
    auto& g = core::G();
    const bench::Stopwatch w;
    g.AziendaCorrente = "01";
    g.AziendaSelezionata = "01";
    g.ManifestazioneCorrenteCodice = 1;
    g.ManifestazioneCorrente = model::Applicazione().Manifestazione();
    core::Shell().CaricaParametriGenerali(1, "01");
    model::SchedaParametri s;
    s.carica();
    s.caricaGriglia();
    if (long(s.griglia.DatiGriglia.size()) != mastri || !s.conferma())
        throw std::runtime_error("the window did not store its accounts");
    return w.seconds();
}

// The same reads and the delete-and-insert of the same rows, as one script
// of the sqlite3 shell.
std::string copione(long mastri) {
    std::string sql =
        ".output /dev/null\n"
        "SELECT * FROM \"ParametriPerAzienda/Manifestazione\" WHERE Azienda = '01' AND "
        "Manifestazione = 1;\n"
        "SELECT * FROM \"MastriPerAzienda/Manifestazione\" WHERE Manifestazione = 1 AND "
        "Azienda = '01' ORDER BY Mastro, Linea;\n"
        "SELECT * FROM Aziende ORDER BY Azienda;\nSELECT * FROM LineeAzienda;\n"
        "SELECT * FROM AziendePerManifestazione WHERE Manifestazione = 1;\n"
        "BEGIN IMMEDIATE;\n"
        "DELETE FROM \"MastriPerAzienda/Manifestazione\" WHERE Manifestazione = 1 AND Azienda = '01';\n";
    for (long i = 0; i < mastri; ++i)
        sql += "INSERT INTO \"MastriPerAzienda/Manifestazione\" VALUES ('01', 1, '" + mastro(int(i)) +
               "', '" + (i % 2 ? "L1" : "L2") + "', 'Mastro " + std::to_string(i) + "', 'AB', " +
               std::to_string(i) + ");\n";
    sql +=
        "UPDATE \"ParametriPerAzienda/Manifestazione\" SET SegnalazioneScelte = 5 WHERE Azienda = '01' AND "
        "Manifestazione = 1;\nCOMMIT;\nSELECT * FROM Aziende ORDER BY Azienda;\n";
    return sql;
}

void BM_FinestraParametriVsShell(benchmark::State& state) {
    const long mastri = state.range(0);
    std::vector<double> nostri, grezzi;
    for (auto _ : state) {
        bench::TempRoot root;
        core::ResetGlobals();
        ShellBench shell;
        core::ScopedShell scopedShell(shell);
        NessunaFinestra box;
        platform::ScopedMessageBoxService scopedBox(box);
        prepara(mastri);
        core::G().PercorsoApplicazione = "C:\\VORSEP\\KALDU2000";
        core::G().ModalitaSilenziosa = true;
        model::Applicazione();
        const fs::path script = root.path / "copione.sql";
        std::ofstream(script) << copione(mastri);
        const std::string db = platform::resolvePath(kConfig).string();
        finestra(mastri);  // warm: the file in the page cache for both
        for (int round = 0; round < kRounds; ++round)
            bench::inTurn(round, {[&] { nostri.push_back(finestra(mastri)); },
                                  [&] {
                                      const bench::Stopwatch w;
                                      bench::shell({bench::kShell, db, ".read " + script.string()});
                                      grezzi.push_back(w.seconds());
                                  }});
        core::ResetGlobals();
        state.SetIterationTime(bench::median(nostri) + bench::median(grezzi));
    }
    state.counters["window_ms"] = bench::median(nostri) * 1e3;
    state.counters["shell_ms"] = bench::median(grezzi) * 1e3;
    bench::Ratios(state).put({"window", nostri}, {"shell", grezzi});
    state.counters["limit"] = 1.5;
    state.counters["load_avg"] = bench::loadAverage();
}

BENCHMARK(BM_FinestraParametriVsShell)
    ->Arg(bench::sizeFromEnvironment("KALDU_BENCH_MASTRI", 500))
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

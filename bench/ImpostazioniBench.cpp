// The system settings window against its limits, the two roads taking
// turns, the first road of a round swapped from round to round, the median
// of the per-round ratios (ours over the limit) printed with the load
// average and which road is the faster:
// - "Conferma" of the settings page (settings saved, the application object
//   released and built again, the home screen read) on a configuration of
//   50 companies and 200 events, against `kaldu info` run in this process
//   on the same root (the same start-up and shutdown):
//   conferma_time_over_info_time at most 1.5;
// - the companies tree for 200 companies of 5 lines each opened (its nodes
//   built from the company list the application object holds, and the tree
//   control filled), against the sqlite3 shell reading the same rows:
//   tree_time_over_shell_time at most 1.5. Reading the list again from the
//   database is printed beside.
#include "app/Command.h"
#include "app/ShellPredefinita.h"
#include "bench/BenchSupport.h"
#include "core/Globals.h"
#include "core/Shell.h"
#include "model/Azienda.h"
#include "model/CKALDU.h"
#include "model/ImpostazioniSistema.h"
#include "model/PaginaAziende.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "storage/Database.h"
#include "storage/Transaction.h"
#include "tests/support/ApplicazioneQt.h"
#include "tests/support/ScriptedMessageBox.h"
#include "ui/common/AlberoChiavi.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <sstream>

namespace {

using namespace kaldu;
using namespace kaldu::bench;

constexpr int kRounds = 7;
constexpr const char* kConfig = "C:\\VORSEP\\KALDU2000\\Configurazione.mdb";

std::string codice(int i) {
    return (i < 10 ? "0" : "") + std::to_string(i);
}

// A data root with its folders, templates, INI file and configuration
// database, holding `aziende` companies of `linee` lines and `eventi` events.
void preparaRadice(int aziende, int linee, int eventi) {
    core::ResetGlobals();
    core::PreparaCartelleEModelli();
    core::G().ModalitaSilenziosa = true;
    model::Applicazione();
    core::ResetGlobals();
    auto db = storage::Database::open(platform::resolvePath(kConfig));
    storage::Transaction t(*db);
    for (int a = 1; a <= aziende; ++a) {
        db->execute("INSERT INTO Aziende VALUES (?, '001', ?, 'D:\\DWH\\vorsep.mdb', '', 1)",
                    {codice(a), "AZIENDA " + codice(a)});
        for (int l = 1; l <= linee; ++l)
            db->execute("INSERT INTO LineeAzienda VALUES (?, ?, ?)",
                        {codice(a), codice(l), "LINEA " + std::to_string(l)});
    }
    for (int e = 1; e <= eventi; ++e) {
        db->execute(
            "INSERT INTO Manifestazioni (Manifestazione, DescrizioneManifestazione, Data) VALUES (?, ?, "
            "'20270115')",
            {e, "Fiera " + std::to_string(e)});
        db->execute("INSERT INTO AziendePerManifestazione (Manifestazione, Azienda, Linea, Collezione, "
                    "DescrizioneCollezione) VALUES (?, '01', '01', 'C1', 'x')",
                    {e});
    }
    db->execute("INSERT INTO ManifestazioneAttiva (Manifestazione) VALUES (1)");
    t.commit();
}

void riporta(benchmark::State& state, const Road& nostra, const Road& limite) {
    state.SetIterationTime(median(nostra.rounds) + median(limite.rounds));
    state.counters[nostra.name + "_ms"] = median(nostra.rounds) * 1e3;
    state.counters[limite.name + "_ms"] = median(limite.rounds) * 1e3;
    Ratios(state).put(nostra, limite);
    state.counters["load_avg"] = loadAverage();
}

void BM_ConfermaImpostazioniVsInfo(benchmark::State& state) {
    std::vector<double> nostri, limiti;
    for (auto _ : state) {
        TempRoot root;
        app::ShellPredefinita shell;
        core::ScopedShell scopedShell(shell);
        platform::ScriptedMessageBox box;
        platform::ScopedMessageBoxService scopedBox(box);
        preparaRadice(50, 3, 200);
        for (int round = 0; round < kRounds; ++round)
            inTurn(round, {[&] {
                               core::ResetGlobals();
                               model::Applicazione();
                               model::ImpostazioniSistema finestra;
                               finestra.ShowDocument();
                               const auto pagina = finestra.MostraImpostazioni({}, std::nullopt);
                               Stopwatch w;
                               if (!finestra.conferma(pagina))
                                   throw std::runtime_error("Conferma refused the page");
                               finestra.ShowDocument();
                               nostri.push_back(w.seconds());
                               core::ResetGlobals();
                           },
                           [&] {
                               std::ostringstream out, err;
                               Stopwatch l;
                               if (app::RunCommandLine({"--root", root.path.string(), "info"}, out, err) != 0)
                                   throw std::runtime_error("kaldu info failed: " + err.str());
                               limiti.push_back(l.seconds());
                           }});
        core::ResetGlobals();
    }
    riporta(state, {"conferma", nostri}, {"info", limiti});
}

void BM_AlberoAziendeVsShell(benchmark::State& state) {
    test::applicazioneQt<QApplication>();
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        state.SkipWithError("a GUI application without widgets was made first");
        return;
    }
    std::vector<double> nostri, limiti, caricamenti;
    for (auto _ : state) {
        TempRoot root;
        preparaRadice(200, 5, 1);
        core::G().PercorsoApplicazione = "C:\\VORSEP\\KALDU2000";
        const std::string file = platform::resolvePath(kConfig).string();
        ui::AlberoChiavi albero;
        for (int round = 0; round < kRounds; ++round)
            inTurn(round,
                   {[&] {
                        // The list as the application object holds it.
                        Stopwatch c;
                        model::Aziende aziende;
                        caricamenti.push_back(c.seconds());

                        Stopwatch w;
                        const auto nodi = model::AlberoAziende(aziende);
                        {
                            ui::RidisegnoSospeso sospeso(&albero);
                            albero.carica(nodi);
                        }
                        nostri.push_back(w.seconds());
                        if (nodi.Count() != 1200 || albero.topLevelItemCount() != 200)
                            throw std::runtime_error("the tree has " + std::to_string(nodi.Count()) +
                                                     " nodes");
                    },
                    [&] {
                        Stopwatch l;
                        platform::ProcessOptions o;
                        o.argv = {kShell, "-readonly", file,
                                  "SELECT Azienda, RagioneSociale FROM Aziende ORDER BY Azienda; SELECT "
                                  "Azienda, Linea, DescrizioneLinea FROM LineeAzienda ORDER BY Azienda, "
                                  "Linea;"};
                        o.captureOutput = true;
                        const auto r = platform::runProcess(o);
                        limiti.push_back(l.seconds());
                        if (!r.started || r.exitCode != 0 || r.output.empty())
                            throw std::runtime_error("sqlite3 failed: " + r.error);
                    }});
        core::ResetGlobals();
    }
    riporta(state, {"tree", nostri}, {"shell", limiti});
    // Reading the list again from the database, which the page does not do
    // (the application object read it at start-up), for comparison.
    state.counters["reload_ms"] = median(caricamenti) * 1e3;
}

BENCHMARK(BM_ConfermaImpostazioniVsInfo)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlberoAziendeVsShell)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

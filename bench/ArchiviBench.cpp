// The company database from the warehouse against the raw SQLite limit: the
// eighteen tables copied by CreaArchiviDaDataWarehouse (checks, one
// transaction, the sales areas rebuilt) from a warehouse holding 300,000
// price rows and a few rows in the other tables, against the sqlite3 shell
// copying the same tables (DELETE and INSERT ... SELECT * over the attached
// warehouse, one transaction) into a copy of the same company database. The
// roads take turns, three rounds, the first road of a round swapped from
// round to round; the medians are reported as price rows per second with
// the ratio shell_copy_time_over_archives_time taken per round (above 1
// ours is the faster) and the load average.
#include "bench/HostFilesBenchSupport.h"
#include "core/Globals.h"
#include "core/Shell.h"
#include "hostfiles/ArchiviDaDataWarehouse.h"
#include "model/CKALDU.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "storage/Transaction.h"
#include "tests/support/ScriptedMessageBox.h"
#include "tests/support/ShellDiProva.h"
#include "warehouse/ParametriDwh.h"

#include <benchmark/benchmark.h>

namespace {

using namespace kaldu;
using namespace kaldu::bench;

constexpr int kRounds = 3;

void configura() {
    core::ResetGlobals();
    core::PreparaCartelleEModelli();
    model::Applicazione();
    auto conf = storage::Database::open(platform::resolvePath("C:\\VORSEP\\KALDU2000\\Configurazione.mdb"));
    conf->execute(
        "INSERT INTO Aziende (Azienda, RagioneSociale, \"Tipologia Azienda\") VALUES ('01', 'A', 3)");
    conf->execute("INSERT INTO Manifestazioni (Manifestazione, DescrizioneManifestazione, Data) VALUES "
                  "(1, 'Fiera', '20270115')");
    conf->execute("INSERT INTO ManifestazioneAttiva (Manifestazione) VALUES (1)");
    conf->execute("INSERT INTO AziendePerManifestazione (Manifestazione, Azienda, Linea, Collezione, "
                  "DescrizioneCollezione) VALUES (1, '01', 'U1', 'L0001', 'Uomo')");
    conf->close();
    core::ResetGlobals();
    core::G().AziendaSelezionata = "01";
    model::Applicazione();
    warehouse::ParametriDwh p;
    p.LocazioneDB = "C:\\DWH01";
    p.CodiceDitta = "001";
    p.IndirizzoIP = "127.0.0.1";
    p.ClienteDa = "1";
    p.ClienteA = "99";
    if (const auto e = warehouse::ScriviParametriDwh("01", p); !e.empty())
        throw std::runtime_error(e);
}

void riempiDwh(const fs::path& file, long righe) {
    auto db = storage::Database::open(file);
    storage::Transaction t(*db);
    auto ins =
        db->prepare("INSERT INTO Articoli_In_Listino (Cod_List, Raggr, Divisa, um, Serial, Tipo_Colore, "
                    "Codi_Costo, Prezzo, Des_Costo, Codice) VALUES (?, ?, 'EUR', 'MT', ?, 'A', '1', ?, "
                    "'Base', ?)");
    for (long i = 0; i < righe; ++i) {
        ins.bindAll({storage::Value("L" + number(i % 200, 4)), storage::Value(number(i / 200, 7)),
                     storage::Value(std::int64_t(i)), storage::Value(number(i % 99999, 8)),
                     storage::Value(number(i % 200, 4))});
        ins.execute();
    }
    for (long i = 0; i < 200; ++i)
        db->execute("INSERT INTO Testata_Listini (Cod_List, Raggr, Divisa, um, Codice) VALUES (?, '0000000', "
                    "'EUR', 'MT', ?)",
                    {storage::Value("L" + number(i, 4)), storage::Value(number(i, 4))});
    for (long i = 0; i < 1000; ++i)
        db->execute("INSERT INTO Articoli (Articolo) VALUES (?)", {storage::Value(number(i, 9))});
    t.commit();
}

std::string copiaGrezza(const fs::path& dwh) {
    std::string sql = "ATTACH '" + dwh.string() + "' AS d; BEGIN;";
    for (const char* tabella : hostfiles::kTabelleDaDataWarehouse)
        sql += std::string(" DELETE FROM main.\"") + tabella + "\"; INSERT INTO main.\"" + tabella +
               "\" SELECT * FROM d.\"" + tabella + "\";";
    return sql + " COMMIT;";
}

void BM_CreaArchiviDaDataWarehouseVsShell(benchmark::State& state) {
    const long righe = sizeFromEnvironment("KALDU_BENCH_ROWS", 300000);
    std::vector<double> nostri, grezzi;
    for (auto _ : state) {
        BenchRoot root;
        core::ShellDiProva shellDiProva;
        core::ScopedShell scopedShell(shellDiProva);
        platform::ScriptedMessageBox box;
        platform::ScopedMessageBoxService scopedBox(box);
        configura();
        const fs::path dwh = platform::resolvePath("C:\\DWH01\\vorsep.mdb");
        fs::create_directories(dwh.parent_path());
        storage::CreateFromSchema("vorsep", dwh);
        riempiDwh(dwh, righe);
        const fs::path azienda = platform::resolvePath("C:\\VORSEP\\KALDU2000\\Azienda01");
        fs::create_directories(azienda);
        for (int round = 0; round < kRounds; ++round)
            inTurn(round, {[&] {
                               freshDatabase(azienda, "vorsep.mdb");
                               const auto start = std::chrono::steady_clock::now();
                               const auto esito = hostfiles::CreaArchiviDaDataWarehouse();
                               nostri.push_back(seconds(start));
                               if (!esito.ok())
                                   throw std::runtime_error("the copy failed: " + esito.motivo);
                           },
                           [&] {
                               const fs::path grezzo = freshDatabase(root.path, "grezzo.mdb");
                               const auto start = std::chrono::steady_clock::now();
                               shell({kShell, grezzo.string(), copiaGrezza(dwh)});
                               grezzi.push_back(seconds(start));
                           }});
        core::ResetGlobals();
    }
    Ratios ratios(state);
    reportRoads(state, ratios, righe, "price_rows", {"archives", nostri}, {"shell_copy", grezzi});
}

BENCHMARK(BM_CreaArchiviDaDataWarehouseVsShell)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

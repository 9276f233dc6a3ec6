// The whole collections import through the driver against the sqlite3
// shell's ".import" of its price rows as CSV: a full collections set
// (compositions, cost codes, colours, colour serials, 100 articles, stock,
// themes, sizes, sales areas per agent, 800 price-list headers over the
// event's two collections and 1,000,000 price rows) fetched from a folder
// into the staging folder, the company database made from its template,
// every loader run and the sales areas rebuilt, end to end. The raw limit
// is the shell importing the same 1,000,000 price rows, exported from the
// first round's database, into the same table of a fresh template. The
// roads take turns, seven rounds, the first road of a round swapped from
// round to round; the medians are reported as price rows per second, and
// the ratio shell_import_time_over_driver_time taken per round (above 1 the
// driver is the faster; the goal is at least 1.1), by elapsed and, as
// shell_import_cpu_over_driver_cpu, by processor time (the shell's
// included), as its median with the lowest and highest, with the load
// average.
#include "bench/HostFilesBenchSupport.h"
#include "core/Globals.h"
#include "core/Shell.h"
#include "hostfiles/ImportaArchivi.h"
#include "model/Azienda.h"
#include "model/CKALDU.h"
#include "model/CaricaCorrenti.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"

#include <benchmark/benchmark.h>
#include <fstream>

namespace {

using namespace kaldu;
using namespace kaldu::bench;

constexpr long kTestate = 800;
constexpr long kRighePerTestata = 1250;
constexpr long kArticoli = 100;
const char* const kCollezioni[] = {"PE27U", "PE27D"};

// The shell procedures the import calls, on the model.
class ShellBench : public core::ShellBase {
public:
    void CompletaAvvio() override {}
    void CaricaParametriGenerali(int32_t manifestazione, const std::string& azienda) override {
        core::G().ParametriGeneraliCorrenti = model::LeggiParametriGenerali(manifestazione, azienda);
    }
    void CaricaParametriStampa(int32_t, const std::string&, const std::string&) override { nonUsata(); }
    void CaricaMastriCorrenti(int32_t, const std::string&) override { nonUsata(); }
    int32_t ContaAziende() override { return model::Applicazione().Aziende()->Count(); }
    void AttivaAziendaSelezionata() override { nonUsata(); }
    void PreparaArchivioAzienda(const std::string&) override {}
    void ModificaCampoTabella(storage::Database&, const std::string&, const std::string&, const std::string&,
                              std::optional<int32_t>, std::optional<int32_t>) override {
        nonUsata();
    }
    void ImpostaProprietaCampo(storage::Database&, const std::string&, const std::string&, const std::string&,
                               const storage::Value&) override {
        nonUsata();
    }
    std::string NuovoNumeroOrdine(const model::Ordine&) override { nonUsata(); }
    int32_t FinestraZip() override { nonUsata(); }

private:
    [[noreturn]] static void nonUsata() { throw std::runtime_error("not called by the import"); }
};

// No box is expected; one that comes fails the round.
class NessunaFinestra : public platform::MessageBoxService {
public:
    int show(const std::string& text, const std::string&, int) override {
        throw std::runtime_error("unexpected box: " + text);
    }
};

std::string raggr(long h) {
    return "R" + number(h / 2, 3);
}

void scriviSorgente(const fs::path& cartella) {
    fs::create_directories(cartella);
    std::ofstream(cartella / "ditta", std::ios::binary) << "01\r\n";
    writeRecords(cartella / "a060", 3, 152, [](std::string& r, long i) {
        put(r, 0, "C" + std::to_string(i));
        put(r, 2, "COMPONENTE");
    });
    writeRecords(cartella / "a061", 2, 41, [](std::string& r, long i) {
        put(r, 0, i ? "B" : "A");
        put(r, 1, "COSTO");
    });
    writeRecords(cartella / "a062", kArticoli * 4, 32, [](std::string& r, long i) {
        put(r, 0, "ART" + number(i / 4, 6));
        put(r, 18, number(i % 4 + 1, 3));
        put(r, 30, "A1");
    });
    writeRecords(cartella / "a063", 4, 21, [](std::string& r, long i) {
        put(r, 0, number(i + 1, 3));
        put(r, 12, number(i + 1, 9));
    });
    writeRecords(cartella / "a300", kArticoli, 325, [](std::string& r, long i) {
        put(r, 0, "ART" + number(i, 6));
        put(r, 18, number(100000 + i, 9));
        put(r, 27, "ARTICOLO " + std::to_string(i));
        put(r, 95, " 100C0");
        put(r, 293, "MT");
    });
    writeRecords(cartella / "f304", kArticoli * 4, 91, [](std::string& r, long i) {
        put(r, 0, "ART" + number(i / 4, 6));
        put(r, 18, number(i % 4 + 1, 3));
        put(r, 40, "0000010");
    });
    writeRecords(cartella / "a065", 10, 18, [](std::string& r, long i) { put(r, 0, number(100000 + i, 9)); });
    writeRecords(cartella / "a066", 2, 77, [](std::string& r, long i) {
        put(r, 0, number(i + 1, 2));
        put(r, 2, "44   46   48");
    });
    writeRecords(cartella / "f316", 4, 14, [](std::string& r, long i) {
        put(r, 0, kCollezioni[i % 2]);
        put(r, 5, "IT");
        put(r, 7, number(10001 + i, 5));
    });
    writeRecords(cartella / "f314", kTestate, 129, [](std::string& r, long h) {
        putTestataF314(r, h, kCollezioni[h % 2], raggr(h), "AREA " + std::to_string(h / 2), "PRIMA SCELTA");
    });
    // Rows grouped by header.
    writeRecords(cartella / "f315", kTestate * kRighePerTestata, 49, [](std::string& r, long i) {
        const long h = i / kRighePerTestata, s = i % kRighePerTestata + 1;
        putRigaF315(r, h, s, kCollezioni[h % 2], raggr(h), "COSTO");
    });
}

void configura() {
    core::PreparaCartelleEModelli();
    model::Applicazione();
    auto conf = storage::Database::open(platform::resolvePath("C:\\VORSEP\\KALDU2000\\Configurazione.mdb"));
    conf->execute("INSERT INTO Aziende (Azienda, RagioneSociale, \"Tipologia Azienda\") VALUES "
                  "('01', 'CONFEZIONI BENCH', 3)");
    conf->execute("INSERT INTO Manifestazioni (Manifestazione, DescrizioneManifestazione, Data) "
                  "VALUES (1, 'Fiera', '20270115')");
    conf->execute("INSERT INTO ManifestazioneAttiva (Manifestazione) VALUES (1)");
    for (const char* c : kCollezioni)
        conf->execute("INSERT INTO AziendePerManifestazione (Manifestazione, Azienda, Linea, Collezione, "
                      "DescrizioneCollezione) "
                      "VALUES (1, '01', ?1, ?2, 'Collezione')",
                      {storage::Value(std::string(c).substr(4)), storage::Value(c)});
}

void BM_ImportCollectionsVsImport(benchmark::State& state) {
    const long righe = kTestate * kRighePerTestata;
    for (auto _ : state) {
        BenchRoot root;
        ShellBench shellBench;
        core::ScopedShell scopedShell(shellBench);
        NessunaFinestra box;
        platform::ScopedMessageBoxService scopedBox(box);
        core::ResetGlobals();
        configura();
        const fs::path sorgente = root.path / "host";
        scriviSorgente(sorgente);
        const fs::path dbAzienda = platform::resolvePath("C:\\VORSEP\\KALDU2000\\Azienda01\\vorsep.mdb");
        const fs::path csv = root.path / "rows.csv";

        std::vector<double> driverTimes, importTimes, driverProcessor, importProcessor;
        for (int round = 0; round < kRoundsAlternati; ++round) {
            const auto driver = [&] {
                std::error_code ec;
                fs::remove(dbAzienda, ec);  // made from the template again, as a first import makes it
                core::G().AziendaSelezionata = "01";
                hostfiles::EsitoImportazione esito;
                const auto cost = measure([&] {
                    esito = hostfiles::ImportaArchiviDaDischetto(
                        hostfiles::kCollezioni, hostfiles::SorgenteDaCartella(sorgente), false);
                });
                driverTimes.push_back(cost.elapsed);
                driverProcessor.push_back(cost.processor);
                if (!esito.ok())
                    throw std::runtime_error("import: " + esito.motivo);
                if (round == 0) {
                    const auto stored =
                        storage::Database::open(dbAzienda)
                            ->openQuery("SELECT COUNT(*) FROM Articoli_In_Listino WHERE Codice <> '0000'")
                            .field(0)
                            .toInt();
                    if (stored != righe || esito.areeScritte <= 0)
                        throw std::runtime_error("the import stored " + std::to_string(stored) +
                                                 " price rows");
                    shell({kShell, "-csv", dbAzienda.string(), ".output " + csv.string(),
                           "SELECT * FROM Articoli_In_Listino;"});
                }
            };
            const auto shellImport = [&] {
                const fs::path db2 = freshDatabase(root.path, "import.mdb");
                double took = 0;
                const auto cost = measure([&] { took = timeImport(db2, csv, "Articoli_In_Listino", righe); });
                importTimes.push_back(took);
                importProcessor.push_back(cost.processor);
            };
            // The first round's driver writes the rows the shell imports.
            inTurn(round, {driver, shellImport});
        }
        Ratios ratios(state);
        reportRoads(state, ratios, righe, "price_rows", {"driver", driverTimes},
                    {"shell_import", importTimes});
        ratios.put({"shell_import", importProcessor}, {"driver", driverProcessor}, Measure::Cpu);
        core::ResetGlobals();
    }
}

BENCHMARK(BM_ImportCollectionsVsImport)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

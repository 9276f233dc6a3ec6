// Preparing the terminal database from two companies with 300,000 price
// rows in all and writing the terminal files of both variants, against the
// sqlite3 shell writing the same price rows of the two company databases to
// a file. The roads alternate, three rounds each; the medians are reported
// with their ratio (terminal road / shell, the goal being at most 1.5).
#include "bench/BenchSupport.h"
#include "core/Globals.h"
#include "core/Shell.h"
#include "model/CKALDU.h"
#include "model/ParametriGenerali.h"
#include "platform/DataRoot.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "storage/Database.h"
#include "storage/Templates.h"
#include "storage/Transaction.h"
#include "terminal/Comune.h"
#include "terminal/FileTerminali.h"
#include "terminal/Terminale.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace kaldu;

constexpr int kRounds = 3;
constexpr long kRighePerAzienda = 150000;
constexpr const char* kCartella = "C:\\VORSEP\\KALDU2000";

struct BenchRoot {
    fs::path path;
    BenchRoot() {
        std::string tmpl = (fs::temp_directory_path() / "kaldu_bench_XXXXXX").string();
        if (!mkdtemp(tmpl.data()))
            throw std::runtime_error("mkdtemp failed");
        path = tmpl;
        platform::DataRoot::set(path);
    }
    ~BenchRoot() {
        core::ResetGlobals();
        platform::DataRoot::reset();
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// The shell procedures the preparation calls: every company checks colours.
class BenchShell : public core::ShellBase {
public:
    void CompletaAvvio() override {}
    void CaricaParametriGenerali(int32_t manifestazione, const std::string& azienda) override {
        auto p = std::make_shared<model::ParametriGenerali>();
        p->Manifestazione = manifestazione;
        p->CodiceAzienda = azienda;
        p->CntArticoloColore = 1;
        p->SegnalazioneScelte = 5;
        core::G().ParametriGeneraliCorrenti = p;
    }
    void CaricaParametriStampa(int32_t, const std::string&, const std::string&) override {}
    void CaricaMastriCorrenti(int32_t, const std::string&) override {}
    int32_t ContaAziende() override { return 2; }
    void AttivaAziendaSelezionata() override {}
    void PreparaArchivioAzienda(const std::string&) override {}
    void ModificaCampoTabella(storage::Database&, const std::string&, const std::string&, const std::string&,
                              std::optional<int32_t>, std::optional<int32_t>) override {}
    void ImpostaProprietaCampo(storage::Database&, const std::string&, const std::string&, const std::string&,
                               const storage::Value&) override {}
    std::string NuovoNumeroOrdine(const model::Ordine&) override { return "1"; }
    int32_t FinestraZip() override { return 0; }
};

fs::path host(const std::string& nome) {
    return platform::resolvePath(std::string(kCartella) + "\\" + nome);
}

std::string number(long n, int width) {
    std::string s = std::to_string(n);
    return s.size() >= std::size_t(width) ? s : std::string(std::size_t(width) - s.size(), '0') + s;
}

// 3 collections x 5 groupings x 10,000 articles = 150,000 price rows, the
// articles with three colours each, ten size scales.
void companyDatabase(const std::string& codice) {
    fs::create_directories(host("Azienda" + codice));
    const fs::path file = host("Azienda" + codice + "\\vorsep.mdb");
    storage::CreateFromSchema("vorsep", file);
    auto db = storage::Database::open(file);
    storage::Transaction t(*db);
    auto prezzo =
        db->prepare("INSERT INTO articoli_in_listino (cod_list, raggr, divisa, um, serial, tipo_colore, "
                    "codi_costo, prezzo, des_costo, codice) VALUES (?1, ?2, 'EUR', 'MT', ?3, '1', '0', ?4, "
                    "?5, ?6)");
    const long articoli = kRighePerAzienda / 15;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 5; ++r)
            for (long s = 0; s < articoli; ++s) {
                prezzo.bindAll({"C" + std::to_string(c), "R" + std::to_string(r), number(s + 1, 6),
                                std::to_string(10 + s % 90) + "," + number(s % 100, 2),
                                s % 7 ? std::string() : "MIN " + std::to_string(s % 9),
                                "0" + number(c * 5 + r, 3)});
                prezzo.execute();
            }
    auto articolo = db->prepare("INSERT INTO articoli (articolo, serial, descrizione, magazzino, raggr_fisc, "
                                "CodiceTaglia) VALUES (?1, ?2, ?3, '1', ?4, ?5)");
    auto colore = db->prepare(
        "INSERT INTO colori (articolo, colore, tipo_colore, codi_costo) VALUES (?1, ?2, '1', '0')");
    for (long s = 0; s < articoli; ++s) {
        const std::string a = "ART" + number(s, 6);
        articolo.bindAll(
            {a, number(s + 1, 6), "TESSUTO " + std::to_string(s), std::to_string(s % 50), number(s % 10, 2)});
        articolo.execute();
        for (int k = 0; k < 3; ++k) {
            colore.bindAll({a, "COL" + std::to_string(k)});
            colore.execute();
        }
    }
    for (int k = 0; k < 10; ++k)
        db->execute("INSERT INTO Taglie (Codice, Taglia1, Taglia2) VALUES (?1, 'S', 'M')", {number(k, 2)});
    t.commit();
}

void environment() {
    core::ResetGlobals();
    core::G().ModalitaSilenziosa = true;
    fs::create_directories(host(""));
    storage::CreateFromSchema("configurazione", host("Configurazione.mdb"));
    auto cfg = storage::Database::open(host("Configurazione.mdb"));
    cfg->execute("INSERT INTO Aziende (Azienda, RagioneSociale, \"Tipologia Azienda\") VALUES "
                 "('01', 'LANIFICIO UNO', 0), ('02', 'FILATURA DUE', 1)");
    cfg->execute("INSERT INTO Manifestazioni (Manifestazione, Data) VALUES (1, '20260101')");
    cfg->execute("INSERT INTO ManifestazioneAttiva (Manifestazione) VALUES (1)");
    for (const char* a : {"01", "02"})
        for (const char* c : {"C0", "C1", "C2"})
            cfg->execute("INSERT INTO AziendePerManifestazione VALUES (1, ?1, 'L1', ?2, '')", {a, c});
    cfg.reset();
    companyDatabase("01");
    companyDatabase("02");
    model::Applicazione();
    auto t = terminal::ApriTerminale();
    for (const char* a : {"01", "02"})
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 5; ++r)
                t->execute(
                    "INSERT INTO AreeDiVendita (Azienda, Codice, Descrizione, Collezione, Raggr, Divisa, Um) "
                    "VALUES (?1, ?2, 'AREA', ?3, ?4, 'EUR', 'MT')",
                    {a, number(r + 1, 3), "C" + std::to_string(c), "R" + std::to_string(r)});
}

double seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_TerminalPrepareAndFilesVsShell(benchmark::State& state) {
    for (auto _ : state) {
        BenchRoot root;
        BenchShell shell;
        core::ScopedShell scoped(shell);
        environment();
        const fs::path uscita = root.path / "prezzi.txt";
        std::vector<double> road, raw, prepare, denso, serial;
        for (int round = 0; round < kRounds; ++round) {
            auto start = std::chrono::steady_clock::now();
            {
                const terminal::Esito p = terminal::PreparaTerminalMdb();
                if (!p.ok)
                    throw std::runtime_error("preparation failed: " + p.errori.at(0));
                prepare.push_back(seconds(start));
                terminal::Esito esito;
                const auto aziende = terminal::AziendeDellEvento(esito);
                const fs::path cartella = terminal::PreparaCartellaLavoro();
                auto db = terminal::ApriTerminale();
                auto fase = std::chrono::steady_clock::now();
                terminal::ScriviFileDenso(*db, aziende, cartella, esito);
                denso.push_back(seconds(fase));
                fase = std::chrono::steady_clock::now();
                terminal::ScriviFileSeriale(*db, aziende, cartella, esito);
                serial.push_back(seconds(fase));
                if (!esito.ok)
                    throw std::runtime_error("files failed: " + esito.errori.at(0));
            }
            road.push_back(seconds(start));

            start = std::chrono::steady_clock::now();
            bench::shell(
                {bench::kShell, host("Azienda01\\vorsep.mdb").string(),
                 "ATTACH '" + host("Azienda02\\vorsep.mdb").string() + "' AS b;",
                 ".output " + uscita.string(),
                 "SELECT * FROM articoli_in_listino UNION ALL SELECT * FROM b.articoli_in_listino;"});
            raw.push_back(seconds(start));
        }
        const double t = median(road), s = median(raw);
        state.SetIterationTime(t + s);
        state.counters["terminal_s"] = t;
        state.counters["shell_s"] = s;
        state.counters["terminal_to_shell"] = t / s;
        state.counters["prepare_s"] = median(prepare);
        state.counters["denso_files_s"] = median(denso);
        state.counters["serial_files_s"] = median(serial);
    }
}

BENCHMARK(BM_TerminalPrepareAndFilesVsShell)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

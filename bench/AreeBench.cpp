// The sales-area groups window's data: loading both trees for ten companies
// of 200 price-list headers each with 2,000 stored area rows, against the
// sqlite3 shell reading the same rows (load_time_over_shell_read_time, goal:
// at most 1.5); and Conferma of 2,000 rows against raw prepared SQLite
// inserts of the same rows in one transaction on a copy of the same
// database (raw_insert_time_over_conferma_time, goal: at least 0.9, the raw
// inserts taking at least 0.9 of Conferma's time). The roads of each pair
// take turns, the first swapped from round to round; each round gives a
// ratio, and the median ratio with its lowest and highest, the load average
// and which road is the faster are printed.
#include "bench/BenchSupport.h"
#include "core/Globals.h"
#include "core/Shell.h"
#include "model/CKALDU.h"
#include "platform/Paths.h"
#include "storage/Database.h"
#include "storage/Templates.h"
#include "storage/Transaction.h"
#include "terminal/Comune.h"
#include "terminal/DefinizioneAree.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;
using namespace kaldu;

// Eleven rounds give a median that is one of the measured ratios. The first road leads in the even
// rounds 0 to 10, six times, and the second leads in the other five.
constexpr int kRounds = 11;
constexpr int kAziende = 10;
// Must stay 20 times the number of currencies wanted: ambiente derives both the grouping and the
// currency from the header's index.
constexpr int kTestate = 200;
constexpr const char* kCartella = "C:\\VORSEP\\KALDU2000";

// The least shell the window's code can run under: the hooks do nothing or give a fixed answer, so
// that none of them adds work to the timed roads.
class BenchShell : public core::ShellBase {
public:
    void CompletaAvvio() override {}
    void CaricaParametriGenerali(int32_t, const std::string&) override {}
    void CaricaParametriStampa(int32_t, const std::string&, const std::string&) override {}
    void CaricaMastriCorrenti(int32_t, const std::string&) override {}
    // Has to agree with the number of companies ambiente writes, hence the shared constant.
    int32_t ContaAziende() override { return kAziende; }
    void AttivaAziendaSelezionata() override {}
    void PreparaArchivioAzienda(const std::string&) override {}
    void ModificaCampoTabella(storage::Database&, const std::string&, const std::string&, const std::string&,
                              std::optional<int32_t>, std::optional<int32_t>) override {}
    void ImpostaProprietaCampo(storage::Database&, const std::string&, const std::string&, const std::string&,
                               const storage::Value&) override {}
    std::string NuovoNumeroOrdine(const model::Ordine&) override { return "1"; }
    int32_t FinestraZip() override { return 0; }
};

// Maps a name below the data folder to a path on this machine. An empty name gives the folder
// itself, which ambiente creates first.
fs::path host(const std::string& nome) {
    return platform::resolvePath(std::string(kCartella) + "\\" + nome);
}

// Two-digit company code, 1 giving "01" and 10 giving "10". Folder names, collections and the
// aliases of the attached databases are all built from it, so they agree.
std::string codice(int a) {
    return (a < 10 ? "0" : "") + std::to_string(a);
}

// Ten companies, one collection each of 200 headers (20 groupings x 10
// currencies), and AreeDiVendita holding every header in 20 groups.
void ambiente() {
    core::ResetGlobals();
    core::G().ModalitaSilenziosa = true;
    fs::create_directories(host(""));
    storage::CreateFromSchema("configurazione", host("Configurazione.mdb"));
    auto cfg = storage::Database::open(host("Configurazione.mdb"));
    cfg->execute("INSERT INTO Manifestazioni (Manifestazione, Data) VALUES (1, '20260101')");
    cfg->execute("INSERT INTO ManifestazioneAttiva (Manifestazione) VALUES (1)");
    for (int a = 1; a <= kAziende; ++a) {
        cfg->execute(
            "INSERT INTO Aziende (Azienda, RagioneSociale, \"Tipologia Azienda\") VALUES (?1, ?2, 0)",
            {codice(a), "AZIENDA " + codice(a)});
        // Ties the company to event 1 with collection "C01" for company "01". The same text is
        // written below as cod_list and Collezione, which is what makes headers and stored areas
        // match.
        cfg->execute("INSERT INTO AziendePerManifestazione VALUES (1, ?1, 'L1', ?2, '')",
                     {codice(a), "C" + codice(a)});
    }
    // Lets go of the configuration database before the application object is first asked for.
    cfg.reset();
    model::Applicazione();
    auto t = terminal::ApriTerminale();
    // One transaction spans the area rows of all the companies, while each company's headers have
    // their own on their own database.
    storage::Transaction tt(*t);
    auto area =
        t->prepare("INSERT INTO AreeDiVendita (Azienda, Codice, Descrizione, Collezione, Raggr, Divisa, "
                   "Um, Scelta_coll, Descr_Raggr) VALUES (?1, ?2, ?3, ?4, ?5, ?6, 'MT', 'SCELTA', ?3)");
    for (int a = 1; a <= kAziende; ++a) {
        fs::create_directories(host("Azienda" + codice(a)));
        const fs::path file = host("Azienda" + codice(a) + "\\vorsep.mdb");
        storage::CreateFromSchema("vorsep", file);
        auto db = storage::Database::open(file);
        storage::Transaction ta(*db);
        auto testata = db->prepare("INSERT INTO testata_listini (cod_list, raggr, divisa, um, scelta_coll, "
                                   "desc_raggr) VALUES (?1, ?2, ?3, 'MT', 'SCELTA', ?4)");
        for (int h = 0; h < kTestate; ++h) {
            // Remainder and quotient of the same division make each pair unique within a company:
            // header 47 gets R7 and D2, header 199 gets R19 and D9.
            const std::string raggr = "R" + std::to_string(h % 20), divisa = "D" + std::to_string(h / 20);
            testata.bindAll({"C" + codice(a), raggr, divisa, "DESC " + raggr});
            testata.execute();
            // The group code follows the grouping, so header 47 (R7) goes to "080" and the codes
            // run from "010" to "200", each with ten rows per company.
            area.bindAll(
                {codice(a), codice(h % 20 + 1) + "0", "DESC " + raggr, "C" + codice(a), raggr, divisa});
            area.execute();
        }
        ta.commit();
    }
    tt.commit();
}

// The same 2,000 rows written raw: one prepared insert in one transaction.
void insertRaw(const fs::path& file, const std::vector<std::vector<std::string>>& righe) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK)
        throw std::runtime_error("open failed");
    // The journal mode comes before BEGIN because SQLite cannot change it inside a transaction.
    // The DELETE empties the table, so that every round ends with the same rows instead of piling
    // them up.
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE; BEGIN; DELETE FROM AreeDiVendita;", nullptr, nullptr,
                 nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT INTO AreeDiVendita (Codice, Descrizione, Azienda, Collezione, Raggr, Divisa, Um, "
        "Scelta_coll, Descr_Raggr) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
        -1, &st, nullptr);
    for (const auto& r : righe) {
        // Each row must hold nine values in the column order of the INSERT, which the SELECT that
        // fills righe repeats. SQLite numbers parameters from 1, hence i + 1. SQLITE_STATIC makes
        // no copy, which holds because the strings in righe outlive the step.
        for (int i = 0; i < 9; ++i)
            sqlite3_bind_text(st, i + 1, r[std::size_t(i)].c_str(), int(r[std::size_t(i)].size()),
                              SQLITE_STATIC);
        if (sqlite3_step(st) != SQLITE_DONE)
            throw std::runtime_error("insert failed");
        // A stepped statement must be reset before it can be bound again.
        sqlite3_reset(st);
    }
    // An unfinalized statement would make sqlite3_close refuse to close the connection.
    sqlite3_finalize(st);
    if (sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error("commit failed");
    sqlite3_close(db);
}

void BM_GroupsWindowLoadAndConferma(benchmark::State& state) {
    for (auto _ : state) {
        // The temporary root comes first, so that paths resolve inside it, and is destroyed last,
        // after the shell has been taken down.
        bench::TempRoot root;
        BenchShell shell;
        core::ScopedShell scoped(shell);
        ambiente();
        const fs::path terminale = host("terminal.mdb");
        const fs::path copia = root.path / "raw.mdb";
        // Copied after ambiente has filled the table and before any round, so both roads start
        // from the same schema and rows.
        fs::copy_file(terminale, copia);
        const fs::path uscita = root.path / "righe.txt";
        // The shell runs its arguments in order, so the ATTACH commands must precede the queries
        // that use a01 to a10. Ten is also SQLite's default limit on attached databases, which
        // matters if kAziende grows.
        std::vector<std::string> lettura = {bench::kShell, terminale.string()};
        for (int a = 1; a <= kAziende; ++a)
            lettura.push_back("ATTACH '" + host("Azienda" + codice(a) + "\\vorsep.mdb").string() + "' AS a" +
                              codice(a) + ";");
        lettura.push_back(".output " + uscita.string());
        lettura.push_back("SELECT * FROM AreeDiVendita;");
        for (int a = 1; a <= kAziende; ++a)
            lettura.push_back("SELECT * FROM a" + codice(a) + ".testata_listini WHERE cod_list = 'C" +
                              codice(a) + "';");

        // One entry per round in each: ratioPerRound divides them index by index and throws if the
        // lengths differ.
        std::vector<double> caricamento, shellLettura, conferma, raw;
        std::vector<std::vector<std::string>> righe;
        for (int round = 0; round < kRounds; ++round) {
            // A new window each round, so that loading starts from empty trees. Conferma below
            // works on what PreparaForm loaded, so the two inTurn calls cannot be merged or
            // swapped.
            terminal::DefinizioneAree d;
            bench::inTurn(round, {[&] {
                                      bench::Stopwatch s;
                                      const terminal::Esito e = d.PreparaForm();
                                      caricamento.push_back(s.seconds());
                                      // Checked after the time is taken. At least 2,000 nodes are
                                      // required, so that a load that stopped early cannot pass
                                      // for a fast one.
                                      if (!e.ok || d.TV_NEWAC.Count() < std::size_t(kAziende * kTestate))
                                          throw std::runtime_error("loading failed");
                                  },
                                  [&] {
                                      // This time includes starting the process and writing the
                                      // rows to the output file.
                                      bench::Stopwatch s;
                                      bench::shell(lettura);
                                      shellLettura.push_back(s.seconds());
                                  }});

            // Each road goes first in every other round (Conferma in the
            // first, which gives the raw road its rows): the first after the
            // shell's process meets the copy-on-write faults its fork left.
            bench::inTurn(round,
                          {[&] {
                               bench::Stopwatch s;
                               if (!d.Conferma())
                                   throw std::runtime_error("Conferma failed");
                               conferma.push_back(s.seconds());
                               // Runs in round 0 only, after the stopwatch has been read, so the
                               // read-back is not timed. Later raw rounds reuse these rows.
                               if (righe.empty()) {
                                   auto db = storage::Database::open(terminale, {.readOnly = true});
                                   auto rs = db->openQuery(
                                       "SELECT Codice, Descrizione, Azienda, Collezione, Raggr, Divisa, Um, "
                                       "Scelta_coll, Descr_Raggr FROM AreeDiVendita");
                                   for (; !rs.eof(); rs.moveNext()) {
                                       righe.emplace_back();
                                       for (int i = 0; i < 9; ++i)
                                           righe.back().push_back(rs.field(i).textOr());
                                   }
                               }
                           },
                           [&] {
                               // Opening, emptying, inserting, committing and closing are all
                               // inside the measured time.
                               bench::Stopwatch s;
                               insertRaw(copia, righe);
                               raw.push_back(s.seconds());
                           }});
        }
        // The reported time is one typical load plus one typical Conferma; setup and the
        // comparison roads stay out of it.
        state.SetIterationTime(bench::median(caricamento) + bench::median(conferma));
        state.counters["load_s"] = bench::median(caricamento);
        state.counters["shell_read_s"] = bench::median(shellLettura);
        state.counters["conferma_s"] = bench::median(conferma);
        state.counters["raw_insert_s"] = bench::median(raw);
        state.counters["load_avg"] = bench::loadAverage();
        // One object serves both ratios because it gathers their verdicts into a single label.
        bench::Ratios ratios(state);
        const auto rapportoLettura = ratios.put({"load", caricamento}, {"shell_read", shellLettura});
        // The raw road is the numerator here, so higher is better: 9 ms raw against 10 ms for
        // Conferma gives 0.9, just on the goal. For loading, lower is better.
        const auto rapportoScrittura = ratios.put({"raw_insert", raw}, {"conferma", conferma});
        std::printf("groups window: load time / shell read time %.2f (goal <= 1.5), raw insert time / "
                    "Conferma time %.2f (goal >= 0.9), load average %.2f\n",
                    rapportoLettura.median, rapportoScrittura.median, bench::loadAverage());
    }
}

// A single iteration, since the rounds loop inside it and the setup is costly.
BENCHMARK(BM_GroupsWindowLoadAndConferma)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

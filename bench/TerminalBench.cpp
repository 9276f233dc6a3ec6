// Preparing the terminal database from two companies with 300,000 price
// rows in all and writing the Denso variant's files (what "kaldu terminal
// denso" does), against a minimal program doing the same work with raw
// SQLite calls: the same copies into the terminal database, its tables made
// anew and indexed, in one transaction, then the same rows read once with
// prepared statements and written as fixed-width records into the same
// files (temporary file, fsync, rename, folder fsync). The
// sqlite3 shell writing the price rows to a file, the earlier baseline, is
// timed beside them for reference. The roads take turns, seven rounds, the
// first road of a round swapped from round to round; the ratio
// terminal_time_over_minimal_time (the goal being at most 1.1) is taken per
// round, by elapsed and, as terminal_cpu_over_minimal_cpu, by processor
// time, and reported as its median with the lowest and highest, beside the
// medians of the times, terminal_time_over_shell_time and the load average
// of the machine.
#include "bench/BenchSupport.h"
#include "core/Globals.h"
#include "core/Shell.h"
#include "data/Schemas.h"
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
#include "terminal/Tracciati.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace kaldu;

// KALDU_BENCH_ROWS sets the price rows of both companies together.
const long kRighePerAzienda = bench::sizeFromEnvironment("KALDU_BENCH_ROWS", 300000) / 2;
constexpr const char* kCartella = "C:\\VORSEP\\KALDU2000";

// Gives a run its own data folder: the constructor makes a unique temporary directory and points
// DataRoot at it, and the destructor resets the globals and the root before deleting the tree. The
// object has to outlive whatever still uses files below path.
struct BenchRoot {
    fs::path path;
    BenchRoot() {
        // mkdtemp overwrites the six X characters in place, so the name is kept in a writable
        // string and read back from the same buffer afterwards.
        std::string tmpl = (fs::temp_directory_path() / "kaldu_bench_XXXXXX").string();
        if (!mkdtemp(tmpl.data()))
            throw std::runtime_error("mkdtemp failed");
        path = tmpl;
        platform::DataRoot::set(path);
    }
    ~BenchRoot() {
        core::ResetGlobals();
        platform::DataRoot::reset();
        // With an error_code remove_all reports a failed deletion instead of throwing, which
        // matters here because an exception leaving a destructor ends the program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// The shell procedures the preparation calls: every company checks colours.
class BenchShell : public core::ShellBase {
public:
    void CompletaAvvio() override {}
    // Publishes a new parameter object through the globals rather than returning it; the fair and
    // company come from the arguments, the two settings are fixed so that both companies are
    // prepared alike.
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
    // Matches the two companies, 01 and 02, that environment() records in Aziende; change both
    // together.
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

// Joins the name to the Windows-style base folder and lets resolvePath turn it into a path on this
// machine. An empty name gives the base folder itself, which environment() uses to create it.
fs::path host(const std::string& nome) {
    return platform::resolvePath(std::string(kCartella) + "\\" + nome);
}

// Pads with zeros on the left and never cuts: number(7, 3) gives "007", while number(1234, 3)
// stays "1234". Serials wider than six digits would therefore grow and no longer sort as text in
// numeric order.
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
    // One transaction holds the whole load of this company, so SQLite does not have to commit and
    // sync for each inserted row.
    storage::Transaction t(*db);
    auto prezzo =
        db->prepare("INSERT INTO articoli_in_listino (cod_list, raggr, divisa, um, serial, tipo_colore, "
                    "codi_costo, prezzo, des_costo, codice) VALUES (?1, ?2, 'EUR', 'MT', ?3, '1', '0', ?4, "
                    "?5, ?6)");
    // Each article gets 3 x 5 = 15 price rows, so 150,000 rows need 10,000 articles. The division
    // drops the remainder: a row count that is not a multiple of 15 is rounded down.
    const long articoli = kRighePerAzienda / 15;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 5; ++r)
            for (long s = 0; s < articoli; ++s) {
                // For c = 1, r = 2, s = 7 this binds "C1", "R2", serial "000008", price "17,07",
                // the note "MIN 7" and the code "0007". Only one article in seven has a note; the
                // others get an empty string, which the Minimi query later leaves out.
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
        // The serial is s + 1, as in the price rows, so that articles and prices meet on it. The
        // size scale runs from "00" to "09", the ten codes inserted into Taglie below.
        articolo.bindAll(
            {a, number(s + 1, 6), "TESSUTO " + std::to_string(s), std::to_string(s % 50), number(s % 10, 2)});
        articolo.execute();
        for (int k = 0; k < 3; ++k) {
            // Colours refer to the article by its name, not by its serial; copiaMinima joins the
            // two tables on that name to find the serial.
            colore.bindAll({a, "COL" + std::to_string(k)});
            colore.execute();
        }
    }
    for (int k = 0; k < 10; ++k)
        db->execute("INSERT INTO Taglie (Codice, Taglia1, Taglia2) VALUES (?1, 'S', 'M')", {number(k, 2)});
    t.commit();
}

// Builds the whole data set once, before the timed rounds. The order counts: configuration first,
// then the company databases, then the terminal database with its sales areas. It needs BenchRoot
// to have set the data root already, since host() resolves below it.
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
    // Six rows, three collections for each company. The names C0, C1 and C2 are repeated in
    // companyDatabase and in the parameters of copiaMinima, and the three places must agree or the
    // roads would select different articles.
    for (const char* a : {"01", "02"})
        for (const char* c : {"C0", "C1", "C2"})
            cfg->execute("INSERT INTO AziendePerManifestazione VALUES (1, ?1, 'L1', ?2, '')", {a, c});
    cfg.reset();
    companyDatabase("01");
    companyDatabase("02");
    model::Applicazione();
    // Adds 2 x 3 x 5 = 30 areas, one for each company, collection and grouping that occurs in the
    // price rows, with the same currency and unit. The code depends on the grouping alone, so R0
    // to R4 become "001" to "005" in each collection.
    auto t = terminal::ApriTerminale();
    for (const char* a : {"01", "02"})
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 5; ++r)
                t->execute(
                    "INSERT INTO AreeDiVendita (Azienda, Codice, Descrizione, Collezione, Raggr, Divisa, Um) "
                    "VALUES (?1, ?2, 'AREA', ?3, ?4, 'EUR', 'MT')",
                    {a, number(r + 1, 3), "C" + std::to_string(c), "R" + std::to_string(r)});
}

// ------------------------------------------------ the minimal road

void ok(sqlite3* db, int rc) {
    // Done and row are normal results of a step, so they pass beside SQLITE_OK. The message is
    // read from the connection, so the check has to follow the failing call before other work on
    // that connection replaces it.
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string("minimal road: ") + sqlite3_errmsg(db));
}

// Runs a single statement to its end and throws its rows away. Text after the first statement is
// ignored, because no tail pointer is passed, so callers hand over one statement at a time.
void run(sqlite3* db, const std::string& sql, const std::vector<std::string>& params = {}) {
    sqlite3_stmt* st = nullptr;
    ok(db, sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr));
    // SQLite parameters count from 1. SQLITE_STATIC makes no copy of the text, which is fine
    // because params outlives the statement finalized below.
    for (std::size_t i = 0; i < params.size(); ++i)
        sqlite3_bind_text(st, int(i) + 1, params[i].data(), int(params[i].size()), SQLITE_STATIC);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    // Finalized before the result is checked, so that a throw from ok() does not leave the
    // statement open and the connection unable to close.
    sqlite3_finalize(st);
    ok(db, rc);
}

// The template's statements that make `tabella` or its indexes.
std::vector<std::string> definizione(const std::string& tabella, bool indici) {
    const std::string schema = data::schemaSql("terminal");
    // The characters after the name keep one table from matching another that begins alike:
    // "CREATE TABLE Colori (" does not find ColoriAlfanumerici, and the underscore does the same
    // for index names.
    const std::string inizio = indici ? "CREATE INDEX \"" + tabella + "_" : "CREATE TABLE " + tabella + " (";
    std::vector<std::string> out;
    // Each match is cut just before its next semicolon, so a statement must not contain one
    // inside. Searching again from p + 1 collects further indexes; a table without indexes gives
    // an empty list.
    for (std::size_t p = schema.find(inizio); p != std::string::npos; p = schema.find(inizio, p + 1))
        out.push_back(schema.substr(p, schema.find(';', p) - p));
    return out;
}

// The tables the minimal road drops and fills again. AreeDiVendita is not among them on purpose of
// the data: its rows come from environment(), and the Prezzi copy and R1.dat read them.
constexpr const char* kTabelle[] = {
    "Parametri", "Articoli", "ColoriAlfanumerici", "Prezzi", "Colori", "CodiciCosto", "Minimi", "Taglie"};

// Gives ", Taglia1, Taglia2" and so on up to Taglia15. The leading comma lets the text follow
// "Codice" directly, and using it in both column lists keeps source and target in the same order.
std::string taglie() {
    std::string s;
    for (int i = 1; i <= 15; ++i)
        s += ", Taglia" + std::to_string(i);
    return s;
}

// Copies one company into the terminal tables. The schema name is joined into the SQL because an
// identifier cannot be a bound parameter; the company code is bound as ?1 and stamped on each
// copied row, which keeps the two companies apart.
void copiaMinima(sqlite3* db, const std::string& a, const std::string& codice) {
    const std::vector<std::string> p{codice, "C0", "C1", "C2"};
    // Takes only articles with a price in one of the three collections. The columns change meaning
    // on the way: the article name lands in Descrizione and raggr_fisc in Minimo.
    run(db,
        "INSERT INTO main.Articoli (Azienda, Serial, Descrizione, Minimo, magazzino, CodiceTaglia) SELECT "
        "DISTINCT ?1, a.serial, a.articolo, a.raggr_fisc, a.magazzino, a.CodiceTaglia FROM " +
            a + ".articoli a WHERE a.serial IN (SELECT l.serial FROM " + a +
            ".articoli_in_listino l WHERE l.cod_list IN (?2, ?3, ?4))",
        p);
    run(db,
        "INSERT INTO main.ColoriAlfanumerici (Azienda, Serial, Descrizione) SELECT ?1, Serial, Colore FROM " +
            a + ".ColoriAlfanumerici",
        {codice});
    // The area code comes from the matching sales area, otherwise from characters 2 to 4 of the
    // price row's code. With c = 1 and r = 2 the area row gives "003"; without that row, "0007"
    // would give "007". LIMIT 1 keeps the subquery to a single value.
    run(db,
        "INSERT INTO main.Prezzi (Azienda, CodiceArea, Collezione, Serial, TipoColore, CodiceCosto, prezzo, "
        "Raggr, Divisa, Um, des_costo) SELECT ?1, coalesce((SELECT a.Codice FROM main.AreeDiVendita a WHERE "
        "a.Azienda = ?1 AND a.Collezione = l.cod_list AND a.Raggr = l.raggr AND a.Divisa = l.divisa AND a.Um "
        "= l.um LIMIT 1), substr(l.codice, 2, 3)), l.cod_list, l.serial, l.tipo_colore, l.codi_costo, "
        "l.prezzo, l.raggr, l.divisa, l.um, l.des_costo FROM " +
            a + ".articoli_in_listino l",
        {codice});
    run(db,
        "INSERT INTO main.Taglie (Azienda, Codice" + taglie() + ") SELECT ?1, Codice" + taglie() + " FROM " +
            a + ".Taglie",
        {codice});
    run(db,
        "INSERT INTO main.Colori (Azienda, serial, Colore, tc, cc) SELECT ?1, a.serial, trim(c.colore, ' '), "
        "c.tipo_colore, c.codi_costo FROM " +
            a + ".articoli a JOIN " + a + ".colori c ON a.articolo = c.articolo",
        {codice});
    run(db,
        "INSERT INTO main.CodiciCosto (Azienda, codice, Descrizione) SELECT ?1, codice, trim(Costo_ita, ' ') "
        "FROM " +
            a + ".CodiciCosto",
        {codice});
}

// One file: every row of `sql`, each column cut or padded with blanks to
// its field's width, CR LF after each record.
void fileMinimo(sqlite3* db, const fs::path& file, const terminal::Tracciato& t, const std::string& sql,
                const std::string& azienda = {}) {
    sqlite3_stmt* st = nullptr;
    ok(db, sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr));
    // An empty company means the query has no ?1, as for the files that cover both companies.
    if (!azienda.empty())
        sqlite3_bind_text(st, 1, azienda.data(), int(azienda.size()), SQLITE_STATIC);
    // The temporary file lies beside the target, as R1.dat.tmp for R1.dat, so the later rename
    // stays within one file system and replaces the old file in one step.
    const fs::path tmp = fs::path(file) += ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::string buffer;
    // Stops at the shorter of the two lists, so extra query columns are not written and no field
    // is read past the end of the layout.
    const int colonne = std::min(sqlite3_column_count(st), int(t.campi.size()));
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < colonne; ++i) {
            // The text is fetched before its byte count, since sqlite3_column_text may convert the
            // value and the count must describe the converted form. NULL gives a null pointer and
            // length 0, and so a field of blanks.
            const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            const std::size_t n = std::size_t(sqlite3_column_bytes(st, i));
            const std::size_t w = std::size_t(t.campi[std::size_t(i)].larghezza);
            // Widths are counted in bytes: in a field of 5, "AB" gets three blanks and "ABCDEFG"
            // becomes "ABCDE".
            buffer.append(v ? v : "", std::min(n, w));
            if (n < w)
                buffer.append(w - n, ' ');
        }
        buffer += "\r\n";
        // Records gather in memory and go out once 65,536 bytes are reached, which saves a system
        // call per row. A short write counts as a failure.
        if (buffer.size() >= 1 << 16) {
            if (::write(fd, buffer.data(), buffer.size()) != ssize_t(buffer.size()))
                throw std::runtime_error("minimal road: write failed");
            buffer.clear();
        }
    }
    sqlite3_finalize(st);
    // Writes what is left below the 64 KiB mark; with no rows this is a write of zero bytes and
    // the file stays empty. The fsync comes before the rename, so the final name does not appear
    // before its contents are on disk.
    if (::write(fd, buffer.data(), buffer.size()) != ssize_t(buffer.size()) || ::fsync(fd) != 0)
        throw std::runtime_error("minimal road: write failed");
    ::close(fd);
    fs::rename(tmp, file);
    // The folder flushed too, as the road's files are: the name lasts.
    const int cartella = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (cartella < 0 || ::fsync(cartella) != 0)
        throw std::runtime_error("minimal road: folder flush failed");
    ::close(cartella);
}

// Gives the seconds spent on the files.
double stradaMinima(const fs::path& terminale, const fs::path& cartella) {
    // Rebuilds the terminal tables in one transaction, then writes the files from the committed
    // data. The result covers the files alone; the caller times the whole call itself.
    sqlite3* db = nullptr;
    ok(db, sqlite3_open_v2(terminale.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr));
    run(db, "ATTACH ?1 AS azienda1", {host("Azienda01\\vorsep.mdb").string()});
    run(db, "ATTACH ?1 AS azienda2", {host("Azienda02\\vorsep.mdb").string()});
    // Takes the write lock at once, so a lock conflict shows here and not halfway through the
    // copies.
    run(db, "BEGIN IMMEDIATE");
    // The tables are made without their indexes, which follow after the load: building an index
    // over finished rows costs less than updating it at each insert. Each name needs its CREATE
    // TABLE in the template, since front() takes the first match.
    for (const char* tabella : kTabelle) {
        run(db, std::string("DROP TABLE IF EXISTS ") + tabella);
        run(db, definizione(tabella, false).front());
    }
    copiaMinima(db, "azienda1", "01");
    copiaMinima(db, "azienda2", "02");
    // Has to follow both copies, because it reads the filled Prezzi. An article with the note "MIN
    // 7" has 15 price rows with the same cost code, and the grouping turns them into one row;
    // empty and NULL notes fail the HAVING test.
    run(db,
        "INSERT INTO Minimi (Azienda, Serial, CodiceCosto, des_costo) SELECT Azienda, Serial, CodiceCosto, "
        "des_costo FROM Prezzi GROUP BY Azienda, Serial, CodiceCosto, des_costo HAVING des_costo <> ''");
    for (const char* tabella : kTabelle)
        for (const auto& sql : definizione(tabella, true))
            run(db, sql);
    run(db, "COMMIT");
    // Detached after the commit, since SQLite refuses to detach a database in the middle of a
    // transaction.
    run(db, "DETACH azienda1");
    run(db, "DETACH azienda2");
    const auto file = std::chrono::steady_clock::now();

    // Grouping by all four selected columns removes duplicates: the 30 areas from environment()
    // share description, currency and unit, so they shrink to five records, "001" to "005".
    fileMinimo(
        db, cartella / "R1.dat", terminal::kDensoR1,
        "SELECT Codice, Descrizione, Divisa, Um FROM AreeDiVendita GROUP BY Codice, Descrizione, Divisa, Um");
    // Prices and colours get one file per company, such as R201.dat and R602.dat; the company is
    // bound as ?1 and is not a field of the record.
    for (const char* a : {"01", "02"}) {
        fileMinimo(
            db, cartella / (std::string("R2") + a + ".dat"), terminal::kDensoR2,
            "SELECT CodiceArea, Serial, TipoColore, CodiceCosto, prezzo FROM Prezzi WHERE Azienda = ?1 "
            "ORDER BY Azienda, CodiceArea, Serial, TipoColore, CodiceCosto, Collezione, Raggr, Divisa, Um",
            a);
        fileMinimo(db, cartella / (std::string("R6") + a + ".dat"), terminal::kDensoR6,
                   "SELECT serial, Colore, tc, cc FROM Colori WHERE Azienda = ?1 ORDER BY serial, Colore", a);
    }
    fileMinimo(db, cartella / "R3.dat", terminal::kDensoR3,
               "SELECT Azienda, Serial, magazzino, CodiceTaglia, Descrizione, Minimo FROM Articoli ORDER BY "
               "Azienda, Serial");
    fileMinimo(db, cartella / "R4.dat", terminal::kDensoR4,
               "SELECT Azienda, Serial, Descrizione FROM ColoriAlfanumerici ORDER BY Azienda, Serial");
    fileMinimo(db, cartella / "R7.dat", terminal::kDensoR7,
               "SELECT Azienda, Serial, CodiceCosto, des_costo FROM Minimi ORDER BY Azienda, Serial, "
               "CodiceCosto");
    // The star relies on the table's column order matching the layout's field order; fileMinimo
    // pairs them by position.
    fileMinimo(db, cartella / "R8.dat", terminal::kDensoR8, "SELECT * FROM Taglie ORDER BY Azienda, Codice");
    sqlite3_close(db);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - file).count();
}

using bench::median;
using bench::seconds;

// Sets up the data once per iteration, then lets the three roads take turns. Each road appends one
// value per round to its vectors, so equal positions belong to the same round, which the per-round
// ratios depend on.
void BM_TerminalPrepareAndFilesVsShell(benchmark::State& state) {
    for (auto _ : state) {
        // The order of these three declarations matters: they are destroyed in reverse, so the
        // scoped shell ends before the shell object it refers to, and the data folder is removed
        // last.
        BenchRoot root;
        BenchShell shell;
        core::ScopedShell scoped(shell);
        environment();
        const fs::path uscita = root.path / "prezzi.txt";
        const fs::path minimi = root.path / "minimo";
        fs::create_directories(minimi);
        const fs::path terminale = terminal::ApriTerminale()->path();
        std::vector<double> road, minimal, raw, prepare, denso, minimalFiles, roadProcessor, minimalProcessor;
        for (int round = 0; round < bench::kRoundsAlternati; ++round) {
            const auto terminalRoad = [&] {
                // Taken just outside the measured call so that prepare_s also includes opening the
                // terminal database.
                const auto start = std::chrono::steady_clock::now();
                const auto cost = bench::measure([&] {
                    // As the Denso load does: one connection for preparation and files.
                    auto db = terminal::ApriTerminale();
                    terminal::Esito p;
                    terminal::PreparaTerminale(db, p);
                    if (!p.ok)
                        throw std::runtime_error("preparation failed: " + p.errori.at(0));
                    prepare.push_back(seconds(start));
                    terminal::Esito esito;
                    const auto aziende = terminal::AziendeDellEvento(esito);
                    const fs::path cartella = terminal::PreparaCartellaLavoro();
                    // Restarted after the companies and the work folder are ready, so
                    // denso_files_s covers the file writing alone; those two steps still count in
                    // the road's total.
                    auto fase = std::chrono::steady_clock::now();
                    terminal::ScriviFileDenso(*db, aziende, cartella, esito);
                    denso.push_back(seconds(fase));
                    if (!esito.ok)
                        throw std::runtime_error("files failed: " + esito.errori.at(0));
                });
                road.push_back(cost.elapsed);
                roadProcessor.push_back(cost.processor);
            };
            const auto minimalRoad = [&] {
                // Two timings come from one call: stradaMinima returns its file phase, while
                // measure takes the elapsed and processor time of the whole road. It works on the
                // same terminal database as the terminal road.
                const auto cost =
                    bench::measure([&] { minimalFiles.push_back(stradaMinima(terminale, minimi)); });
                minimal.push_back(cost.elapsed);
                minimalProcessor.push_back(cost.processor);
            };
            const auto shellRoad = [&] {
                const auto start = std::chrono::steady_clock::now();
                // The first company's database is the main one and the second is attached as b.
                // The .output line is an argument of its own because the shell reads a dot command
                // as a whole line.
                bench::shell(
                    {bench::kShell, host("Azienda01\\vorsep.mdb").string(),
                     "ATTACH '" + host("Azienda02\\vorsep.mdb").string() + "' AS b;",
                     ".output " + uscita.string(),
                     "SELECT * FROM articoli_in_listino UNION ALL SELECT * FROM b.articoli_in_listino;"});
                raw.push_back(seconds(start));
            };
            bench::inTurn(round, {terminalRoad, minimalRoad, shellRoad});
        }
        const double t = median(road), m = median(minimal), s = median(raw);
        // The benchmark's own time is the sum of the two medians, not the length of the loop, so
        // setup and the shell road stay out of it. The figures to compare are the counters.
        state.SetIterationTime(t + m);
        state.counters["terminal_s"] = t;
        state.counters["minimal_s"] = m;
        bench::Ratios ratios(state);
        ratios.put({"terminal", road}, {"minimal", minimal});
        ratios.put({"terminal", roadProcessor}, {"minimal", minimalProcessor}, bench::Measure::Cpu);
        state.counters["shell_s"] = s;
        ratios.put({"terminal", road}, {"shell", raw});
        state.counters["prepare_s"] = median(prepare);
        state.counters["denso_files_s"] = median(denso);
        state.counters["minimal_files_s"] = median(minimalFiles);
        state.counters["load_avg"] = bench::loadAverage();
    }
}

// One iteration is enough because the rounds are repeated inside the body; manual time makes the
// library use the value given to SetIterationTime.
BENCHMARK(BM_TerminalPrepareAndFilesVsShell)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

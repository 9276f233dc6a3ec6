// The import driver on the sample host files: success for each kind, plain
// and zipped, from a folder and from the diskette; the prompt, ownership,
// key-file and extraction paths with their messages and answers; the
// unknown kind; the sizes abort; the error exit; company codes that cannot
// name a folder; and archives that try to write outside the staging folder.
#include "hostfiles/ImportaArchivi.h"
#include "hostfiles/TestiImportazione.h"
#include "model/ImportazioneInCorso.h"
#include "platform/MessageBox.h"
#include "platform/WaitNotice.h"
#include "tests/hostfiles/ImportaFixture.h"
#include "tests/support/DatabaseBloccato.h"
#include "tests/support/RecordingWaitNotice.h"
#include "tests/support/ZipWriter.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kaldu::hostfiles::test {
namespace {

using platform::IDCANCEL;
using platform::IDNO;
using platform::IDOK;
using platform::IDYES;

std::vector<kaldu::test::ZipEntry> vociZip(const std::map<std::string, std::string>& file) {
    std::vector<kaldu::test::ZipEntry> v;
    for (const auto& [nome, dati] : file)
        v.push_back({nome, dati});
    return v;
}

TEST_F(ImportaTest, EachKindLoadsFromAFolderAndFromTheDisketteZip) {
    struct Case {
        const char* tipo;
        bool zip;
        bool dischetto;
        std::vector<std::pair<const char*, std::int64_t>> tabelle;
    };
    const std::vector<Case> cases = {
        {kAnagrafici, false, false, {{"Clienti", 6}, {"pagamenti", 3}, {"Agenti", 3}, {"scadenziario", 6}}},
        {kCollezioni, false, false, {{"Articoli", 10}, {"Articoli_In_Listino", 240}, {"Taglie", 2}}},
        {kAnagrafici, true, true, {{"Clienti", 6}, {"Destinazioni", 1}}},
        {kCollezioni, true, false, {{"Testata_Listini", 6}, {"Colori", 40}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tipo) + (c.zip ? " zip" : " plain") + (c.dischetto ? " diskette" : ""));
        box_.clear();
        const std::string cartella = c.dischetto ? "A:" : "C:\\HOST";
        std::filesystem::remove_all(host(cartella + "\\"));
        if (c.zip)
            kaldu::test::writeZip(host(cartella + "\\") / "trasf.zip", vociZip(campioni_));
        else
            scriviSorgente(cartella, campioni_);
        if (c.dischetto)
            box_.queue(IDOK);

        const auto esito = ImportaArchiviDaDischetto(c.tipo, cartella + "\\", c.zip);
        EXPECT_EQ(esito.stato, Stato::Fatto) << esito.motivo;
        for (const auto& [tabella, n] : c.tabelle)
            EXPECT_EQ(righe(kDbAzienda, tabella), n) << tabella;
        EXPECT_EQ(testi(), c.dischetto ? std::vector<std::string>{testi::kInserisciDischetto}
                                       : std::vector<std::string>{});
        EXPECT_EQ(fileInAppoggio(), 0u) << "the staging folder is emptied at the end";
        EXPECT_FALSE(core::G().DatabaseCorrente);
        for (const auto& r : esito.caricamenti)
            EXPECT_TRUE(r.ok) << describe(r);
    }
    // The collections rebuilt the sales areas of the terminal database.
    EXPECT_GT(righe(std::string(kDati) + "\\terminal.mdb", "AreeDiVendita"), 0);
    // The template was copied and prepared once, when the database was missing.
    EXPECT_EQ(shell_.chiamate("PreparaArchivioAzienda").size(), 1u);
}

TEST_F(ImportaTest, PromptOwnershipAndKeyFilePaths) {
    struct Case {
        const char* nome;
        std::string sorgente;                       // "A:\" or a folder
        std::map<std::string, std::string> cambia;  // files changed ("" removes)
        std::vector<int> risposte;
        Stato stato;
        std::vector<std::string> messaggi;
        bool appoggioSvuotato;
    };
    const std::string prompt = testi::kInserisciDischetto;
    const std::vector<Case> cases = {
        {"cancel at the prompt", "A:\\", {}, {IDCANCEL}, Stato::Annullato, {prompt}, false},
        {"empty diskette asks again",
         "A:\\",
         {{"*", ""}},
         {IDOK, IDCANCEL},
         Stato::Annullato,
         {prompt, prompt},
         false},
        {"wrong company, OK fetches again, then Cancel",
         kSorgente,
         {{"ditta", "\"02\"\r\n"}},
         {IDOK, IDCANCEL},
         Stato::Rifiutato,
         {testi::kAltraAzienda, testi::kAltraAzienda},
         true},
        {"blank ditta and padded code pass",
         kSorgente,
         {{"ditta", " \" 01 \" ,x\r\n"}},
         {},
         Stato::Fatto,
         {},
         true},
        {"key file missing from a folder",
         kSorgente,
         {{"a101", ""}},
         {},
         Stato::Rifiutato,
         {testi::kPercorsoSenzaAnagrafici},
         true},
        {"key file missing from the diskette",
         "A:\\",
         {{"a101", ""}},
         {IDOK, IDOK, IDCANCEL},
         Stato::Annullato,
         {prompt, testi::kDischettoSenzaAnagrafici, prompt},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nome);
        box_.clear();
        for (int r : c.risposte)
            box_.queue(r);
        const std::string cartella = c.sorgente == "A:\\" ? "A:" : "C:\\HOST";
        std::filesystem::remove_all(host(cartella + "\\"));
        auto file = campioni_;
        for (const auto& [nome, dati] : c.cambia) {
            if (nome == "*")
                file.clear();
            else if (dati.empty())
                file.erase(nome);
            else
                file[nome] = dati;
        }
        scriviSorgente(cartella, file);
        root_.write(std::string(kAppoggio) + "\\segno", "left by the last verification");

        const auto esito = ImportaArchiviDaDischetto(kAnagrafici, c.sorgente, false);
        EXPECT_EQ(esito.stato, c.stato) << esito.motivo;
        EXPECT_EQ(testi(), c.messaggi);
        EXPECT_EQ(esito.stato == Stato::Fatto || !esito.motivo.empty(), true);
        EXPECT_EQ(esiste(std::string(kAppoggio) + "\\segno"), !c.appoggioSvuotato);
        EXPECT_TRUE(esiste("C:\\VORSEP\\KALDU2000\\Azienda01"));
        EXPECT_FALSE(core::G().DatabaseCorrente);
    }
    // Only the one case that passed its checks made the company database.
    EXPECT_TRUE(esiste(kDbAzienda));
}

TEST_F(ImportaTest, ZipPathsAndRetry) {
    // A folder without the archive ends at once, the staging folder untouched.
    // A copy killed half-way left its temporary file: the next run, holding
    // the folder, removes it.
    root_.makeFolder("C:\\HOST");
    root_.write(std::string(kAppoggio) + "\\segno", "x");
    root_.write(std::string(kAppoggio) + "\\.kaldu-Zq9x1a", "left by a killed copy");
    auto esito = ImportaArchiviDaDischetto(kCollezioni, kSorgente, true);
    EXPECT_EQ(esito.stato, Stato::Rifiutato);
    EXPECT_EQ(testi(), std::vector<std::string>{testi::kPercorsoSenzaFile});
    EXPECT_TRUE(esiste(std::string(kAppoggio) + "\\segno"));
    EXPECT_FALSE(std::filesystem::exists(host(kAppoggio) / ".kaldu-Zq9x1a"));

    // A diskette without it goes back to the prompt.
    box_.clear();
    root_.write("A:\\altro", "x");
    for (int r : {IDOK, IDOK, IDCANCEL})
        box_.queue(r);
    esito = ImportaArchiviDaDischetto(kCollezioni, "a:\\", true);
    EXPECT_EQ(esito.stato, Stato::Annullato);
    EXPECT_EQ(testi(), (std::vector<std::string>{testi::kInserisciDischetto, testi::kDischettoSenzaFile,
                                                 testi::kInserisciDischetto}));

    // A failed extraction: Yes extracts again from the folder, No ends.
    kaldu::test::writeZip(host(kSorgente) / "trasf.zip", vociZip(campioni_));
    box_.clear();
    shell_.falliscePrima = 1;
    box_.queue(IDYES);
    esito = ImportaArchiviDaDischetto(kCollezioni, kSorgente, true);
    EXPECT_EQ(esito.stato, Stato::Fatto) << esito.motivo;
    EXPECT_EQ(testi(), std::vector<std::string>{testi::kRipristinoFallito});
    EXPECT_EQ(box_.calls()[0].style, 52 + 256 + 4096);
    EXPECT_EQ(core::G().ZipAzione, "EXT");

    box_.clear();
    shell_.falliscePrima = 5;
    box_.queue(IDYES);
    box_.queue(IDNO);
    esito = ImportaArchiviDaDischetto(kCollezioni, kSorgente, true);
    EXPECT_EQ(esito.stato, Stato::Fallito);
    EXPECT_EQ(testi(), (std::vector<std::string>{testi::kRipristinoFallito, testi::kRipristinoFallito}));
}

TEST_F(ImportaTest, ArchivesThatReachOutsideTheStagingFolderAreRefused) {
    auto voci = vociZip(campioni_);
    voci.push_back({"../fuori", "escaped"});
    voci.push_back({"../../../../../../../../tmp/kaldu-zip-slip", "escaped"});
    voci.push_back({"/assoluto", "escaped"});
    voci.push_back({"C:\\windows\\vorsep.mdb", "escaped"});
    voci.push_back({"sotto/cartella", "escaped"});
    voci.push_back({"collegamento", "../../Azienda01/vorsep.mdb", S_IFLNK | 0777});
    kaldu::test::writeZip(host(kSorgente) / "trasf.zip", voci);
    const auto modello = root_.read("c:\\windows\\vorsep.mdb");

    const auto esito = ImportaArchiviDaDischetto(kCollezioni, kSorgente, true);
    EXPECT_EQ(esito.stato, Stato::Fallito);
    EXPECT_EQ(testi(), std::vector<std::string>{testi::kRipristinoFallito});  // answered No by default
    EXPECT_EQ(shell_.ultimaEstrazione.refused.size(), 6u);
    // Nothing outside the staging folder: no stray file anywhere in the root,
    // the template as it was, no database made.
    for (const auto& e : std::filesystem::recursive_directory_iterator(root_.path())) {
        const auto nome = e.path().filename().string();
        EXPECT_TRUE(nome != "fuori" && nome != "assoluto" && nome != "cartella" && nome != "collegamento" &&
                    nome != "kaldu-zip-slip")
            << e.path();
    }
    EXPECT_FALSE(std::filesystem::exists("/tmp/kaldu-zip-slip"));
    EXPECT_EQ(root_.read("c:\\windows\\vorsep.mdb"), modello);
    EXPECT_FALSE(esiste(kDbAzienda));
    EXPECT_EQ(fileInAppoggio(), 0u) << "the entries extracted before the refusal are removed";
}

TEST_F(ImportaTest, UnknownKindNeedsThePriceRowsAndLoadsNothing) {
    scriviSorgente("C:\\HOST", campioni_);
    auto esito = ImportaArchiviDaDischetto("Collezioni", kSorgente, false);  // exact names only
    EXPECT_EQ(esito.stato, Stato::Fatto) << esito.motivo;
    EXPECT_TRUE(esito.caricamenti.empty());
    EXPECT_EQ(righe(kDbAzienda, "Articoli"), 0);
    EXPECT_EQ(shell_.chiamate("CaricaParametriGenerali").size(), 1u);
    EXPECT_EQ(fileInAppoggio(), 0u);

    std::filesystem::remove(host("C:\\HOST\\f315"));
    esito = ImportaArchiviDaDischetto("ALTRO", kSorgente, false);
    EXPECT_EQ(esito.stato, Stato::Rifiutato);
    EXPECT_EQ(testi(), std::vector<std::string>{testi::kPercorsoSenzaCollezioni});
}

TEST_F(ImportaTest, TheSizesAbortComesAfterTheOtherCollectionTablesAndSavesNoParameters) {
    auto file = campioni_;
    file.erase("a066");
    scriviSorgente("C:\\HOST", file);
    const auto esito = ImportaArchiviDaDischetto(kCollezioni, kSorgente, false);
    EXPECT_EQ(esito.stato, Stato::Rifiutato);
    ASSERT_EQ(box_.calls().size(), 1u);
    EXPECT_EQ(box_.calls()[0].text, testi::kAnnullataTaglie);
    EXPECT_EQ(box_.calls()[0].title, "Attenzione !!");
    EXPECT_EQ(box_.calls()[0].style, 4112);
    EXPECT_EQ(righe(kDbAzienda, "Articoli"), 10);
    EXPECT_EQ(righe(std::string(kDati) + "\\Configurazione.mdb", "[ParametriPerAzienda/Manifestazione]"), 0);
    EXPECT_EQ(fileInAppoggio(), 0u);
    EXPECT_FALSE(core::G().DatabaseCorrente);
    EXPECT_EQ(ui_.pointer(), platform::POINTER_DEFAULT);
    // Ten tables are new and the rest old: the run is marked as interrupted
    // until one reaches the end of its loaders.
    EXPECT_EQ(model::ImportazioniInterrotte("01"), std::vector<std::string>{kCollezioni});
    scriviSorgente("C:\\HOST", campioni_);
    ASSERT_EQ(ImportaArchiviDaDischetto(kCollezioni, kSorgente, false).stato, Stato::Fatto);
    EXPECT_TRUE(model::ImportazioniInterrotte("01").empty());
}

// The mark of a run killed part-way, left by a process that is gone.
void segnoDiUnaCorsaMorta(const char* tipo) {
    const pid_t figlio = ::fork();
    ASSERT_GE(figlio, 0);
    if (figlio == 0) {
        new model::SegnoImportazione("01", tipo);
        ::_exit(0);
    }
    int stato = 0;
    ::waitpid(figlio, &stato, 0);
    ASSERT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0);
}

TEST_F(ImportaTest, ARunThatEndsBeforeItsLoadersChangedATableKeepsOnlyAnEarlierRunsMark) {
    // The series check refuses the set before the first loader runs.
    auto file = campioni_;
    file["a063"] = std::string(12, ' ') + "900000   ";  // a serial above the threshold
    scriviSorgente("C:\\HOST", file);
    for (const bool segnoPrecedente : {false, true}) {
        SCOPED_TRACE(segnoPrecedente ? "after a run killed part-way" : "no earlier run");
        if (segnoPrecedente)
            segnoDiUnaCorsaMorta(kCollezioni);
        const auto esito = ImportaArchiviDaDischetto(kCollezioni, kSorgente, false);
        EXPECT_EQ(esito.stato, Stato::Rifiutato) << esito.motivo;
        EXPECT_TRUE(esito.caricamenti.empty());
        // Nothing changed here; what the killed run left half new stays marked.
        EXPECT_EQ(model::ImportazioniInterrotte("01"),
                  segnoPrecedente ? std::vector<std::string>{kCollezioni} : std::vector<std::string>{});
    }
}

TEST_F(ImportaTest, TheErrorExitShowsTheErrorAndClosesTheDatabase) {
    auto conf = storage::Database::open(host(std::string(kDati) + "\\Configurazione.mdb"));
    conf->execute("DELETE FROM ManifestazioneAttiva");
    conf->execute("INSERT INTO ManifestazioneAttiva (Manifestazione) VALUES (-1)");
    conf.reset();
    scriviSorgente("C:\\HOST", campioni_);
    const auto esito = ImportaArchiviDaDischetto(kAnagrafici, kSorgente, false);
    EXPECT_EQ(esito.stato, Stato::Fallito);
    ASSERT_EQ(box_.calls().size(), 1u);
    EXPECT_EQ(box_.calls()[0].text, esito.motivo);
    EXPECT_EQ(box_.calls()[0].style, 4096);
    EXPECT_FALSE(core::G().DatabaseCorrente);
    EXPECT_EQ(fileInAppoggio(), 0u);
    EXPECT_TRUE(model::ImportazioniInterrotte("01").empty()) << "no loader had run";
}

TEST_F(ImportaTest, AKeyLoaderThatCannotStoreItsTableSaysWhyInABox) {
    // The loaders whose result ends the import show their own box only for
    // their checks; a table the database refuses must still be reported.
    scriviSorgente("C:\\HOST", campioni_);
    ASSERT_EQ(ImportaArchiviDaDischetto(kAnagrafici, kSorgente, false).stato, Stato::Fatto);
    for (const auto& [tipo, tabella] : std::vector<std::pair<const char*, const char*>>{
             {kAnagrafici, "Clienti"}, {kCollezioni, "Testata_Listini"}}) {
        SCOPED_TRACE(tipo);
        box_.clear();
        storage::Database::open(host(kDbAzienda))->execute(std::string("DROP TABLE ") + tabella);
        const auto esito = ImportaArchiviDaDischetto(tipo, kSorgente, false);
        EXPECT_EQ(esito.stato, Stato::Rifiutato);
        ASSERT_EQ(box_.calls().size(), 1u);
        EXPECT_NE(box_.calls()[0].text.find(tabella), std::string::npos) << box_.calls()[0].text;
        EXPECT_EQ(box_.calls()[0].style, platform::MB_ICONSTOP + 256 + 4096);
        EXPECT_EQ(fileInAppoggio(), 0u);
    }
}

TEST_F(ImportaTest, AHostFileThatCannotBeFetchedRefusesTheImportAndChangesNothing) {
    scriviSorgente("C:\\HOST", campioni_);
    ASSERT_EQ(ImportaArchiviDaDischetto(kCollezioni, kSorgente, false).stato, Stato::Fatto);
    const auto a300 = host("C:\\HOST\\a300");
    struct Case {
        const char* nome;
        std::function<void()> guasta;
        std::string nomeGuasto;
    };
    const std::vector<Case> cases = {
        {"unreadable", [&] { std::filesystem::permissions(a300, std::filesystem::perms::none); }, "a300"},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(a300.c_str(), 0644), 0); }, "a300"},
        {"a link", [&] { std::filesystem::create_symlink(host(kDbAzienda), a300); }, "a300"},
        {"a folder", [&] { std::filesystem::create_directory(a300); }, "a300"},
        {"past the size cap", [&] { std::filesystem::resize_file(a300, (512ull << 20) + 1); }, "a300"},
        {"a twin once trimmed", [&] { std::ofstream(host("C:\\HOST\\") / "A300.") << campioni_["a300"]; },
         "A300."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nome);
        if (std::string(c.nome) == "unreadable" && ::geteuid() == 0)
            continue;  // root reads it anyway
        std::filesystem::remove_all(host("C:\\HOST\\"));
        auto file = campioni_;
        if (std::string(c.nome) != "a twin once trimmed" && std::string(c.nome) != "past the size cap")
            file.erase("a300");
        scriviSorgente("C:\\HOST", file);
        c.guasta();
        box_.clear();
        const auto esito = ImportaArchiviDaDischetto(kCollezioni, kSorgente, false);
        std::error_code ec;
        std::filesystem::permissions(a300, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        EXPECT_EQ(esito.stato, Stato::Fallito);
        EXPECT_NE(esito.motivo.find(c.nomeGuasto + ": "), std::string::npos) << esito.motivo;
        ASSERT_EQ(box_.calls().size(), 1u);
        EXPECT_NE(box_.calls()[0].text.find(c.nomeGuasto + ": "), std::string::npos) << box_.calls()[0].text;
        EXPECT_NE(box_.calls()[0].text.find(testi::kRipristinoFallito), std::string::npos);
        EXPECT_EQ(righe(kDbAzienda, "Articoli"), 10) << "nothing was loaded";
        EXPECT_EQ(fileInAppoggio(), 0u);
    }

    // A folder that is not there holds no files: the key file is missing.
    std::filesystem::remove_all(host("C:\\HOST\\"));
    box_.clear();
    EXPECT_EQ(ImportaArchiviDaDischetto(kCollezioni, kSorgente, false).stato, Stato::Rifiutato);
    EXPECT_EQ(testi(), std::vector<std::string>{testi::kPercorsoSenzaCollezioni});

    // A source that is the staging folder itself would be emptied first.
    scriviSorgente(kAppoggio, campioni_);
    box_.clear();
    const auto esito = ImportaArchiviDaDischetto(kCollezioni, std::string(kAppoggio) + "\\", false);
    EXPECT_EQ(esito.stato, Stato::Rifiutato);
    EXPECT_NE(esito.motivo.find("staging folder itself"), std::string::npos) << esito.motivo;
    EXPECT_EQ(fileInAppoggio(), campioni_.size());
    EXPECT_EQ(righe(kDbAzienda, "Articoli"), 10);
}

TEST_F(ImportaTest, ACompanyCodeThatCannotNameAFolderIsRefusedBeforeAnythingIsMade) {
    scriviSorgente("C:\\HOST", campioni_);
    for (const char* codice : {"", "   ", "..", "../x", "0\\1", "a b", "01/..", "C:"}) {
        SCOPED_TRACE(codice);
        core::G().AziendaSelezionata = codice;
        const auto esito = ImportaArchiviDaDischetto(kAnagrafici, kSorgente, false);
        EXPECT_EQ(esito.stato, Stato::Rifiutato);
        EXPECT_TRUE(box_.calls().empty());
    }
    // The start-up's own folder of the report work database is the only one.
    for (const auto& e : std::filesystem::directory_iterator(host(kDati)))
        EXPECT_TRUE(!e.is_directory() || e.path().filename() == "report") << e.path();
}

TEST_F(ImportaTest, ASecondRunOnTheSameCompanyIsRefusedWhileTheFirstHoldsItsFolder) {
    scriviSorgente("C:\\HOST", campioni_);
    CartellaAppoggio occupata;
    const auto esito = ImportaArchiviDaDischetto(kAnagrafici, kSorgente, false);
    EXPECT_EQ(esito.stato, Stato::Rifiutato);
    EXPECT_NE(esito.motivo.find("is running"), std::string::npos) << esito.motivo;
}

// Stops the process for good once the price rows are read, inside their
// transaction: the tables loaded before stay new, the price rows old.
class MuoreNeiPrezzi : public Progress {
public:
    explicit MuoreNeiPrezzi(int avvisa) : avvisa_(avvisa) {}
    void start(std::string_view file, std::int32_t) override { prezzi_ = file == "f315"; }
    void update(std::int32_t) override {
        if (!prezzi_)
            return;
        char c = 1;
        if (::write(avvisa_, &c, 1) != 1)
            ::_exit(3);
        ::pause();  // until the parent's SIGKILL
    }
    void end() override {}

private:
    int avvisa_;
    bool prezzi_ = false;
};

TEST_F(ImportaTest, AnImportKilledMidwayLeavesEveryTableOldOrNewAndTheNextRunGoesThrough) {
    ASSERT_NO_FATAL_FAILURE(importaCampioniPoiUnSetRidotto(true));

    int tubo[2];
    ASSERT_EQ(::pipe(tubo), 0);
    const pid_t figlio = ::fork();
    ASSERT_GE(figlio, 0);
    if (figlio == 0) {
        ::close(tubo[0]);
        MuoreNeiPrezzi progresso(tubo[1]);
        ImportaArchiviDaDischetto(kCollezioni, SorgenteDaPercorso(kSorgente), false, &progresso);
        ::_exit(4);  // never reached: the load waits to be killed
    }
    ::close(tubo[1]);
    char c = 0;
    ASSERT_EQ(::read(tubo[0], &c, 1), 1);
    ::kill(figlio, SIGKILL);
    int stato = 0;
    ::waitpid(figlio, &stato, 0);
    ::close(tubo[0]);
    ASSERT_TRUE(WIFSIGNALED(stato));

    EXPECT_EQ(righe(kDbAzienda, "Articoli"), 9) << "loaded before the kill: new";
    EXPECT_EQ(righe(kDbAzienda, "Articoli_In_Listino"), 240) << "killed in the middle: old";
    EXPECT_EQ(
        storage::Database::open(host(kDbAzienda))->openQuery("PRAGMA integrity_check").field(0).toText(),
        "ok");
    // The dead run left its mark: the next run says so before it starts.
    EXPECT_EQ(model::ImportazioniInterrotte("01"), std::vector<std::string>{kCollezioni});
    // The dead run's lock went with it.
    const auto esito = ImportaArchiviDaDischetto(kCollezioni, kSorgente, false);
    EXPECT_EQ(esito.stato, Stato::Fatto) << esito.motivo;
    EXPECT_EQ(righe(kDbAzienda, "Articoli_In_Listino"), 120);
    EXPECT_NE(esito.interrotta.find("COLLEZIONI was interrupted"), std::string::npos) << esito.interrotta;
    ASSERT_FALSE(box_.calls().empty());
    EXPECT_EQ(box_.calls()[0].text, std::string(testi::kImportazioneInterrotta) + kCollezioni);
    // A run that reached the end of its loaders leaves no mark.
    EXPECT_TRUE(model::ImportazioniInterrotte("01").empty());
}

// Another connection's read transaction on the company database, taken when
// a load reaches `file` (its transaction open, its commit still to come) and
// kept for `durata`: that load's commit, and those of the loads after it
// while the hold lasts, meet a database another station holds.
class LetturaAltrui : public Progress {
public:
    LetturaAltrui(std::filesystem::path db, std::string file, std::chrono::milliseconds durata)
        : db_(std::move(db)), file_(std::move(file)), durata_(durata) {}
    void start(std::string_view file, std::int32_t) override {
        if (file != file_ || lettura_)
            return;
        lettura_.emplace(db_, durata_, kaldu::test::DatabaseBloccato::Tipo::Lettura);
    }
    void update(std::int32_t) override {}
    void end() override {}
    bool presa() const { return lettura_ && !lettura_->failed(); }

private:
    std::filesystem::path db_;
    std::string file_;
    std::chrono::milliseconds durata_;
    std::optional<kaldu::test::DatabaseBloccato> lettura_;
};

// Held for longer than SQLite's busy time-out but within the wait: the load
// waits, with the wait shown, and stores; the run ends complete.
TEST_F(ImportaTest, ALoaderWaitsForADatabaseAnotherProcessHolds) {
    ASSERT_NO_FATAL_FAILURE(importaCampioniPoiUnSetRidotto(false));
    kaldu::test::RecordingWaitNotice notice;
    platform::ScopedWaitNotice scopedNotice(notice);
    {
        LetturaAltrui altro(host(kDbAzienda), "a300", std::chrono::milliseconds(6500));
        const auto esito =
            ImportaArchiviDaDischetto(kCollezioni, SorgenteDaPercorso(kSorgente), false, &altro);
        EXPECT_TRUE(altro.presa());
        EXPECT_EQ(esito.stato, Stato::Fatto) << esito.motivo;
    }
    EXPECT_EQ(righe(kDbAzienda, "Articoli"), 9);
    ASSERT_FALSE(notice.texts.empty());
    EXPECT_EQ(notice.texts[0].rfind("ImportaArticoli:", 0), 0u) << notice.texts[0];
    EXPECT_TRUE(model::ImportazioniInterrotte("01").empty());
}

// Held for longer than the wait: the articles stay old while the price rows
// after them are new, so the run keeps its mark, though it went on to its
// last loader, until a run stores every table.
TEST_F(ImportaTest, ALoaderThatCannotStoreItsTableKeepsTheMarkUntilACompleteRun) {
    ASSERT_NO_FATAL_FAILURE(importaCampioniPoiUnSetRidotto(true));
    {
        LetturaAltrui altro(host(kDbAzienda), "a300", std::chrono::milliseconds(6500));
        const auto esito =
            ImportaArchiviDaDischetto(kCollezioni, SorgenteDaPercorso(kSorgente), false, &altro, 1000);
        EXPECT_TRUE(altro.presa());
        EXPECT_EQ(esito.stato, Stato::Fallito);
        EXPECT_NE(esito.motivo.find("ImportaArticoli (Articoli): the company database was held by another "
                                    "process"),
                  std::string::npos)
            << esito.motivo;
        EXPECT_NE(esito.motivo.find("stays marked as interrupted"), std::string::npos) << esito.motivo;
    }
    EXPECT_EQ(righe(kDbAzienda, "Articoli"), 10) << "left as it was";
    EXPECT_EQ(righe(kDbAzienda, "Articoli_In_Listino"), 120) << "loaded after the hold";
    EXPECT_EQ(model::ImportazioniInterrotte("01"), std::vector<std::string>{kCollezioni});

    box_.clear();
    const auto esito = ImportaArchiviDaDischetto(kCollezioni, kSorgente, false);
    EXPECT_EQ(esito.stato, Stato::Fatto) << esito.motivo;
    EXPECT_EQ(righe(kDbAzienda, "Articoli"), 9);
    EXPECT_TRUE(model::ImportazioniInterrotte("01").empty());
}

// The sizes file was there: a database held past the wait is said as such,
// not as a missing sizes layout.
TEST_F(ImportaTest, TheSizesOnAHeldDatabaseSayTheDatabaseWasHeld) {
    scriviSorgente("C:\\HOST", campioni_);
    LetturaAltrui altro(host(kDbAzienda), "a066", std::chrono::milliseconds(6500));
    const auto esito =
        ImportaArchiviDaDischetto(kCollezioni, SorgenteDaPercorso(kSorgente), false, &altro, 1000);
    EXPECT_TRUE(altro.presa());
    EXPECT_NE(esito.stato, Stato::Fatto);
    EXPECT_EQ(esito.motivo.find("missing"), std::string::npos) << esito.motivo;
    EXPECT_NE(esito.motivo.find("held by another process"), std::string::npos) << esito.motivo;
    ASSERT_EQ(box_.calls().size(), 1u);
    EXPECT_NE(box_.calls()[0].text, testi::kAnnullataTaglie);
    EXPECT_NE(box_.calls()[0].text.find("held by another process"), std::string::npos)
        << box_.calls()[0].text;
    EXPECT_EQ(model::ImportazioniInterrotte("01"), std::vector<std::string>{kCollezioni});
}

TEST(LeggiDitta, FirstItem) {
    const auto file = std::filesystem::temp_directory_path() / "kaldu-ditta-test";
    for (const auto& [testo, atteso] :
         std::vector<std::pair<std::string, std::string>>{{"01\r\n", "01"},
                                                          {"  \" 02 \",\"NOME, SPA\"\r\n", "02"},
                                                          {"03,NOME\n", "03"},
                                                          {"\xEF\xBB\xBF 04 ,NOME\r\n", "04"},
                                                          {"\xEF\xBB\xBF\"\xC3\x89\"\r\n", "\xC3\x89"},
                                                          {"\xC9\r\n", "\xC3\x89"},
                                                          {"   \r\n", ""},
                                                          {"", ""}}) {
        std::ofstream(file, std::ios::binary) << testo;
        EXPECT_EQ(LeggiDitta(file), atteso) << testo;
    }
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace kaldu::hostfiles::test

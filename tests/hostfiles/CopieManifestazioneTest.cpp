// Copies from an earlier event: new customers and themes added by field
// name, and the whole-event import with its question, its refusals and a
// failure half-way that leaves the company database and the participations
// as they were.
#include "hostfiles/CopieManifestazione.h"
#include "hostfiles/TestiImportazione.h"
#include "model/AziendaManifestazione.h"
#include "model/ImportazioneInCorso.h"
#include "model/Manifestazione.h"
#include "model/SegnoRicostruzione.h"
#include "platform/Error.h"
#include "platform/ReplacementFile.h"
#include "storage/Templates.h"
#include "tests/hostfiles/ImportaFixture.h"
#include "tests/support/OddFiles.h"

#include <filesystem>
#include <unistd.h>

namespace kaldu::hostfiles::test {
namespace {

// Runs the copies from event 5 into company 01 and compares the company database, the
// participations and the message boxes with what was there before. CopieTest seeds an archive and
// a company database with different contents, and its readers open the files by themselves, so
// they see what was really stored. Answers have to be queued in box_ before the import is called.
// RifiutiTest takes the same seed, breaks one thing per case and expects nothing to change.
constexpr const char* kArchivio = "C:\\VORSEP\\KALDU2000\\Azienda01\\Manif5\\vorsep.mdb";
constexpr const char* kConf = "C:\\VORSEP\\KALDU2000\\Configurazione.mdb";

// The model caches what it read from the configuration database, so a test that edits that
// database directly calls rinnova() before going on. The file readers need no such step.
class CopieTest : public ImportaTest {
protected:
    void SetUp() override {
        ImportaTest::SetUp();
        // Event 5 started before the active event 1: it is the earlier one.
        auto conf = storage::Database::open(host(kConf));
        // The trailing blank of the description matters: the question and the refusals print it as
        // stored, "Fiera 2026 ", while the closing message of a good import shows it trimmed.
        conf->execute("INSERT INTO Manifestazioni (Manifestazione, DescrizioneManifestazione, Data) "
                      "VALUES (5, 'Fiera 2026 ', '20260115')");
        // Line ZZ has no description to show, so the question lists PI26X without one. The rows of
        // company 02, in both events, are there to prove that an import for company 01 leaves them
        // alone.
        conf->execute("INSERT INTO AziendePerManifestazione (Manifestazione, Azienda, Linea, Collezione, "
                      "DescrizioneCollezione) VALUES (5, '01', 'U1', 'PI26U', 'Uomo 26'), "
                      "(5, '01', 'ZZ', 'PI26X', 'Extra'), (5, '02', 'U1', 'PI26K', 'Altra'), "
                      "(1, '02', 'U1', 'PE27K', 'Altra')");
        conf->close();
        rinnova();

        root_.makeFolder("C:\\VORSEP\\KALDU2000\\Azienda01\\Manif5");
        storage::CreateFromSchema("vorsep", host(kArchivio));
        auto archivio = storage::Database::open(host(kArchivio));
        // One customer already in the company database, one new, and one whose code does not start
        // with n. The serials from 500 up show whether a copied row kept the archive's number.
        archivio->execute("INSERT INTO Clienti (serial, cliente, sotconto) VALUES (500, 'n00001', 'n1'), "
                          "(501, 'n00002', 'N2'), (502, 'C00003', 'c3')");
        archivio->execute("INSERT INTO Temi (Serial, Componente) VALUES ('T1', 'C1'), ('T2', 'C2')");
        archivio->execute("INSERT INTO Agenti (Agente) VALUES ('ARC')");
        // An order of the earlier event, which must stay in the archive and not reach the company
        // database.
        archivio->execute(
            "INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero) VALUES (5, 'A', 1)");
        archivio->close();

        storage::CreateFromSchema("vorsep", host(kDbAzienda));
        auto db = storage::Database::open(host(kDbAzienda));
        // The same code and account as the archive's first customer, so that copying it is
        // refused.
        db->execute("INSERT INTO Clienti (cliente, sotconto) VALUES ('n00001', 'n1')");
        db->execute("INSERT INTO Agenti (Agente) VALUES ('NOW')");
        db->close();
    }
    // The reset also clears the selected company, so it is set again before Applicazione() builds
    // the model anew.
    void rinnova() {
        core::ResetGlobals();
        core::G().AziendaSelezionata = "01";
        model::Applicazione();
    }
    // Fields are joined by commas and every row ends with a semicolon, the last one too: a count
    // of one reads "1;" and an empty result is an empty string. A field without a value reads "-".
    std::string valori(const std::string& database, const std::string& sql) {
        auto db = storage::Database::open(host(database));
        std::string testo;
        for (auto rs = db->openQuery(sql); !rs.eof(); rs.moveNext()) {
            for (int i = 0; i < rs.fieldCount(); ++i)
                testo += (i ? "," : "") + rs.field(i).textOr("-");
            testo += ";";
        }
        return testo;
    }
    // Sorted, so that two readings can be compared as plain text. Line and description are left
    // out, and a change in those alone would not show.
    std::string partecipazioni() {
        return valori(kConf, "SELECT Manifestazione, Azienda, Collezione FROM AziendePerManifestazione "
                             "ORDER BY Manifestazione, Azienda, Collezione");
    }
    // Tells which database is in place: "NOW;" is the company's own, "ARC;" the one taken from the
    // archive.
    std::string agenti() { return valori(kDbAzienda, "SELECT Agente FROM Agenti"); }
};

TEST_F(CopieTest, NewCustomersAndThemesAreAddedByFieldName) {
    const auto clienti = CopiaNuoviClientiManifestazione();
    ASSERT_TRUE(clienti.ok()) << clienti.motivo;
    // Of the three archive rows, n00002 is copied and n00001 refused; C00003 is in neither count.
    EXPECT_EQ(clienti.copiate, 1);
    EXPECT_EQ(clienti.rifiutate, 1) << "n00001 is already a customer";
    // The new customer takes the company database's own serial.
    EXPECT_EQ(valori(kDbAzienda, "SELECT serial, cliente FROM Clienti ORDER BY serial"),
              "1,n00001;2,n00002;");

    const auto temi = CopiaTemiManifestazione();
    ASSERT_TRUE(temi.ok()) << temi.motivo;
    EXPECT_EQ(valori(kDbAzienda, "SELECT Serial, Componente FROM Temi ORDER BY Serial"), "T1,C1;T2,C2;");
    // These two copies report through their result alone and open no box.
    EXPECT_TRUE(box_.calls().empty());
    EXPECT_EQ(valori(kArchivio, "SELECT COUNT(*) FROM Clienti"), "3;") << "the archive is only read";
}

TEST_F(CopieTest, WithoutAnEarlierEventOrItsArchiveTheCopiesChangeNothing) {
    // The archive goes first and the event after it, so that the first refusal comes from the
    // missing file and the second from having no earlier event.
    std::filesystem::remove(host(kArchivio));
    EXPECT_EQ(CopiaNuoviClientiManifestazione().stato, Stato::Rifiutato);
    auto conf = storage::Database::open(host(kConf));
    conf->execute("DELETE FROM Manifestazioni WHERE Manifestazione = 5");
    conf->close();
    rinnova();
    EXPECT_EQ(CopiaTemiManifestazione().stato, Stato::Rifiutato);
    EXPECT_EQ(valori(kDbAzienda, "SELECT COUNT(*) FROM Clienti"), "1;");
    EXPECT_EQ(valori(kDbAzienda, "SELECT COUNT(*) FROM Temi"), "0;");
    EXPECT_TRUE(box_.calls().empty());
}

TEST_F(CopieTest, TheQuestionListsBothEventsAndNoKeepsEverything) {
    box_.queue(platform::IDNO);
    // The argument is a position, and 1 is the one that leads to the question; the position0 case
    // below shows that 0 is refused without a box.
    const auto esito = ImportaDaManifestazionePrecedente(1);
    EXPECT_EQ(esito.stato, Stato::Annullato);
    ASSERT_EQ(box_.calls().size(), 1u);
    // Only company 01 is listed, in both halves. A collection whose line is known ends with
    // "Linea", its code and its description; PI26X stops after its own.
    EXPECT_EQ(box_.calls()[0].text,
              "Collezioni configurate per la manifestazione attiva (Fiera) \r\n"
              "relative alla azienda 01 CONFEZIONI CAMPIONE SPA\r\n\r\n"
              "PE27D Donna Linea D1 Donna\r\n"
              "PE27U Uomo Linea U1 Uomo\r\n"
              "\r\nCollezioni configurate per la manifestazione precedente (Fiera 2026 ) \r\n"
              "relative alla azienda 01 CONFEZIONI CAMPIONE SPA\r\n\r\n"
              "PI26U Uomo 26 Linea U1 Uomo\r\n"
              "PI26X Extra\r\n"
              "\r\nSi vuol procedere alla sostituzione dei suddetti dati importandoli dalla manifestazione "
              "precedente?");
    EXPECT_EQ(agenti(), "NOW;");
}

TEST_F(CopieTest, YesReplacesTheCompanyDataAndItsParticipations) {
    box_.queue(platform::IDYES);
    const std::string prima = partecipazioni();
    const auto esito = ImportaDaManifestazionePrecedente(1);
    ASSERT_TRUE(esito.ok()) << esito.motivo;
    EXPECT_EQ(agenti(), "ARC;");
    // The archive holds one order header and the company database ends with none: the orders are
    // emptied in the copy, not in the source.
    EXPECT_EQ(valori(kDbAzienda, "SELECT COUNT(*) FROM TestateOrdiniFiera"), "0;");
    EXPECT_EQ(valori(kArchivio, "SELECT COUNT(*) FROM TestateOrdiniFiera"), "1;")
        << "the archive is only read";
    // In event 1 the rows PE27D and PE27U of company 01 give way to PI26U and PI26X. PE27K of
    // company 02 and the rows of event 5 are untouched.
    EXPECT_EQ(partecipazioni(), "1,01,PI26U;1,01,PI26X;1,02,PE27K;5,01,PI26U;5,01,PI26X;5,02,PI26K;")
        << prima;
    // The question and then the outcome.
    ASSERT_EQ(box_.calls().size(), 2u);
    EXPECT_EQ(box_.calls()[1].text,
              "Importazione dati dalla manifestazione Fiera 2026\r\nè terminata correttamente.");
    // Three are the two imported collections and the one of company 02. No rinnova() comes before
    // this, so the import itself must have refreshed the model's list.
    const auto lista = model::Applicazione().Manifestazione()->AziendeManifestazione();
    EXPECT_EQ(lista->Count(), 3);
    // rfind with position 0 tests the start of the name: no working file beginning with ".vorsep"
    // may be left beside the database.
    for (const auto& e : std::filesystem::directory_iterator(host("C:\\VORSEP\\KALDU2000\\Azienda01")))
        EXPECT_NE(e.path().filename().string().rfind(".vorsep", 0), 0u) << e.path();
}

TEST_F(CopieTest, AnArchiveHoldingOnlySomeTablesGetsTheOthersFromTheTemplate) {
    // An archive made from a replica holds only the replicated tables.
    auto archivio = storage::Database::open(host(kArchivio));
    // The order tables are kept because the import needs them: the neededTableMissing case drops
    // RigheOrdiniFiera and is refused. Temi is among those dropped, and must come back empty.
    for (const auto& t : archivio->tableNames())
        if (t != "Clienti" && t != "Agenti" && t != "TestateOrdiniFiera" && t != "RigheOrdiniFiera")
            archivio->execute("DROP TABLE \"" + t + "\"");
    archivio->close();
    box_.queue(platform::IDYES);
    const auto esito = ImportaDaManifestazionePrecedente(1);
    ASSERT_TRUE(esito.ok()) << esito.motivo;
    EXPECT_EQ(agenti(), "ARC;");
    EXPECT_EQ(valori(kDbAzienda, "SELECT COUNT(*) FROM Temi"), "0;");
    // Every table of the template, with its indexes, as the template has them.
    const std::string schema = "SELECT type, name, sql FROM sqlite_schema WHERE name NOT LIKE '\\_kaldu%' "
                               "ESCAPE '\\' AND name NOT LIKE 'sqlite%' ORDER BY type, name";
    EXPECT_EQ(valori(kDbAzienda, schema), valori("c:\\windows\\vorsep.mdb", schema));
}

// A company whose environment rebuild was killed after its database went
// to the backup: no road makes a database in its place, and each says
// where the files are.
TEST_F(CopieTest, NothingIsMadeInAFolderUnderAnInterruptedRebuild) {
    constexpr const char* kCopia = "C:\\VORSEP\\KALDU2000\\CopieAmbiente\\X\\Azienda01";
    std::filesystem::remove(host(kDbAzienda));
    { model::SegnoRicostruzione lasciato(host("C:\\VORSEP\\KALDU2000\\Azienda01"), kCopia); }
    // The mark was made in a block of its own and its object is already gone: what stops the
    // copies is what it left on disk. Both copies run while the list is built, before the first
    // check.
    for (const auto& esito : {CopiaNuoviClientiManifestazione(), CopiaTemiManifestazione()}) {
        EXPECT_EQ(esito.stato, Stato::Rifiutato);
        EXPECT_EQ(esito.motivo.rfind("company 01: the rebuild of its environment was interrupted", 0), 0u)
            << esito.motivo;
        EXPECT_NE(esito.motivo.find(kCopia), std::string::npos) << esito.motivo;
    }
    EXPECT_TRUE(box_.calls().empty());

    const std::string prima = partecipazioni();
    // With a yes waiting, an import that did ask would go ahead and be caught by the checks below.
    box_.queue(platform::IDYES);  // were it asked
    const auto esito = ImportaDaManifestazionePrecedente(1);
    EXPECT_EQ(esito.stato, Stato::Rifiutato);
    EXPECT_NE(esito.motivo.find(kCopia), std::string::npos) << esito.motivo;
    // The single box is the refusal itself, and it names the backup folder as the returned reason
    // does.
    ASSERT_EQ(box_.calls().size(), 1u) << "refused before the question";
    EXPECT_NE(box_.calls()[0].text.find(kCopia), std::string::npos) << box_.calls()[0].text;
    EXPECT_FALSE(esiste(kDbAzienda));
    EXPECT_EQ(partecipazioni(), prima);
}

// Something other than a database file the copies may write at the
// company database's name: each road says what it is and leaves it.
TEST_F(CopieTest, WhatStandsAtTheCompanyDatabaseNameIsSaidAndLeft) {
    namespace fs = std::filesystem;
    const fs::path file = host(kDbAzienda);
    // Outside the data root, with the process number in the name so that test runs side by side do
    // not share the file.
    const fs::path fuori = fs::temp_directory_path() / ("kaldu-fuori-" + std::to_string(::getpid()) + ".mdb");
    // A read-only file after the kinds of every road.
    const char* motivi[] = {"is a folder, not a file", "is not a plain file", "leads out", "is read-only"};
    // The first three reasons follow the order of kOddFiles, which the index relies on; the
    // fourth, the read-only file, is made here.
    for (int tipoStrano = 0; tipoStrano < 4; ++tipoStrano) {
        SCOPED_TRACE(motivi[tipoStrano]);
        // The previous round may have left a folder, which a plain remove would refuse if it were
        // not empty. A link is removed without touching the file it names.
        fs::remove_all(file);
        fs::remove(fuori);
        storage::CreateFromSchema("vorsep", fuori);
        if (tipoStrano < 3) {
            kaldu::test::makeOddFile(kaldu::test::kOddFiles[tipoStrano], file, fuori);
        } else {
            storage::CreateFromSchema("vorsep", file);
            fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        }
        const char* motivo = motivi[tipoStrano];
        // symlink_status looks at the link itself. Following it would report a plain file, and a
        // link replaced by a file would go unnoticed.
        const auto tipo = fs::symlink_status(file).type();
        const std::string prima = partecipazioni();
        // Drops the boxes of the previous kind, so that the last call checked below belongs to
        // this one.
        box_.clear();

        const auto clienti = CopiaNuoviClientiManifestazione();
        EXPECT_EQ(clienti.stato, Stato::Rifiutato);
        EXPECT_EQ(clienti.motivo.rfind("the company database ", 0), 0u) << clienti.motivo;
        EXPECT_NE(clienti.motivo.find(motivo), std::string::npos) << clienti.motivo;

        box_.queue(platform::IDYES);
        const auto esito = ImportaDaManifestazionePrecedente(1);
        EXPECT_EQ(esito.stato, Stato::Rifiutato);
        EXPECT_NE(esito.motivo.find(motivo), std::string::npos) << esito.motivo;
        ASSERT_FALSE(box_.calls().empty());
        EXPECT_NE(box_.calls().back().text.find(motivo), std::string::npos) << box_.calls().back().text;
        EXPECT_EQ(fs::symlink_status(file).type(), tipo);
        EXPECT_EQ(partecipazioni(), prima);
        // The outside file was created empty. If the import had written through the link, the
        // archive's agent would be here and the count would be 1.
        auto db = storage::Database::open(fuori);
        EXPECT_EQ(db->openQuery("SELECT COUNT(*) FROM Agenti").field(0).toInt(), 0);
        db->close();
    }
    fs::remove_all(file);
    fs::remove(fuori);
}

// Through a link inside the data root the file it names is replaced, the
// link stays, and a failure once the new file is in place puts the old one
// back there.
TEST_F(CopieTest, ThroughALinkTheNamedFileIsReplacedAndPutBackOnAFailure) {
    namespace fs = std::filesystem;
    root_.makeFolder("C:\\VORSEP\\ALTROVE");
    const fs::path vero = host("C:\\VORSEP\\ALTROVE") / "vorsep.mdb";
    // The real database moves to another folder of the data root and a link takes its old name, so
    // host(kDbAzienda) keeps working for the readers.
    fs::rename(host(kDbAzienda), vero);
    fs::create_symlink(vero, host(kDbAzienda));

    // Throws once the new file has taken its name, the latest point where the old one has to be
    // brought back rather than just kept.
    struct GuastoDopoRinomina : platform::ReplacementSteps {
        void step(Step s, const fs::path&) override {
            if (s == Step::Renamed)
                throw Error(errnum::PathFileAccess, "the disk went away");
        }
    } guasto;
    const std::string prima = partecipazioni();
    {
        // Installed for this block alone, so that the second import below runs without the
        // failure.
        platform::ScopedReplacementSteps scoped(guasto);
        box_.queue(platform::IDYES);
        EXPECT_EQ(ImportaDaManifestazionePrecedente(1).stato, Stato::Fallito);
    }
    EXPECT_TRUE(fs::is_symlink(host(kDbAzienda)));
    // Read through the link: the old contents are back in the file it names, not in a new file put
    // over the link.
    EXPECT_EQ(agenti(), "NOW;");
    EXPECT_EQ(partecipazioni(), prima);

    box_.queue(platform::IDYES);
    const auto esito = ImportaDaManifestazionePrecedente(1);
    ASSERT_TRUE(esito.ok()) << esito.motivo;
    EXPECT_TRUE(fs::is_symlink(host(kDbAzienda)));
    EXPECT_EQ(agenti(), "ARC;");
    // Working files could be left beside the link or beside the file it names, so both folders are
    // searched.
    for (const char* cartella : {"C:\\VORSEP\\ALTROVE", "C:\\VORSEP\\KALDU2000\\Azienda01"})
        for (const auto& e : fs::directory_iterator(host(cartella)))
            EXPECT_NE(e.path().filename().string().rfind(".vorsep", 0), 0u) << e.path();
}

// What is broken before the import. Most values change a file or the configuration; DatabaseInUso
// instead holds a connection open during the call, and Nessuno leaves the refusal to the position.
enum class Guasto { Nessuno, SenzaDati, SenzaArchivio, ArchivioPipe, AltroSchema, DatabaseInUso };

struct Rifiuto {
    const char* nome;
    Guasto guasto;
    std::int16_t indice;
    // Answers queued for the case, empty where the import must stop before asking.
    std::vector<int> risposte;
    const char* testo;  // the last box begins with it; nullptr: no box
};

class RifiutiTest : public CopieTest, public ::testing::WithParamInterface<Rifiuto> {};

// The fault is set up first, then the model is rebuilt and the participations are read, so that
// the fault's own edits are not taken for changes made by the import.
TEST_P(RifiutiTest, NothingChanges) {
    const auto& c = GetParam();
    switch (c.guasto) {
    case Guasto::SenzaDati: {
        auto conf = storage::Database::open(host(kConf));
        // Only company 01 loses its rows. Event 5 itself stays, so the import finds an earlier
        // event with nothing for this company.
        conf->execute("DELETE FROM AziendePerManifestazione WHERE Manifestazione = 5 AND Azienda = '01'");
        conf->close();
        break;
    }
    case Guasto::SenzaArchivio:
        std::filesystem::remove(host(kArchivio));
        break;
    case Guasto::ArchivioPipe:  // never opened: the open would wait for a writer
        std::filesystem::remove(host(kArchivio));
        kaldu::test::makeOddFile(kaldu::test::OddFile::Fifo, host(kArchivio), {});
        break;
    case Guasto::AltroSchema: {
        auto archivio = storage::Database::open(host(kArchivio));
        // Other missing tables are filled from the template, but without this one the archive is
        // refused.
        archivio->execute("DROP TABLE RigheOrdiniFiera");
        archivio->close();
        break;
    }
    // Nessuno needs no preparation, and DatabaseInUso is handled just before the call.
    default:
        break;
    }
    rinnova();
    const std::string prima = partecipazioni();
    for (int r : c.risposte)
        box_.queue(r);
    // Another opener holds the company database: the copy cannot be put in
    // place after the participations were written and the copy was made.
    std::shared_ptr<storage::Database> aperto;
    if (c.guasto == Guasto::DatabaseInUso)
        aperto = storage::Database::open(host(kDbAzienda), {.exclusive = true});
    const auto esito = ImportaDaManifestazionePrecedente(c.indice);
    // The exclusive hold must end before agenti() opens the same file.
    if (aperto)
        aperto->close();

    EXPECT_FALSE(esito.ok());
    // The missing table must be named both in the returned reason and in the box the user sees.
    if (c.guasto == Guasto::AltroSchema) {
        EXPECT_NE(esito.motivo.find("RigheOrdiniFiera"), std::string::npos) << esito.motivo;
        EXPECT_NE(box_.calls().back().text.find("RigheOrdiniFiera"), std::string::npos);
    }
    if (!c.testo) {
        EXPECT_TRUE(box_.calls().empty());
    } else {
        ASSERT_FALSE(box_.calls().empty());
        // Compared as a beginning, since a box may add the detail of the failure after the fixed
        // text.
        EXPECT_EQ(box_.calls().back().text.rfind(c.testo, 0), 0u) << box_.calls().back().text;
    }
    EXPECT_EQ(agenti(), "NOW;");
    EXPECT_EQ(partecipazioni(), prima);
    // The model's list must be back as well, not just the stored rows: PE27D and PE27U of company
    // 01 and PE27K of company 02. In the companyDatabaseInUse case the participations had already
    // been rewritten when the copy failed.
    EXPECT_EQ(model::Applicazione().Manifestazione()->AziendeManifestazione()->Count(), 3);
    for (const auto& e : std::filesystem::directory_iterator(host("C:\\VORSEP\\KALDU2000\\Azienda01")))
        EXPECT_NE(e.path().filename().string().rfind(".vorsep", 0), 0u) << e.path();
}

// The first two cases queue no answer because they end before the question; the others need a yes
// to reach their failure. The names become part of the test names, so they must be unique and hold
// no blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Casi, RifiutiTest,
    ::testing::Values(
        Rifiuto{"position0", Guasto::Nessuno, 0, {}, nullptr},
        Rifiuto{"noData",
                Guasto::SenzaDati,
                1,
                {},
                "Non esistono dati relativi alla azienda corrente nella manifestazione precedente Fiera 2026 "
                ".\r\nImpossibile effettuare l'importazione richiesta."},
        Rifiuto{"archiveMissing",
                Guasto::SenzaArchivio,
                1,
                {platform::IDYES},
                "Impossibile accedere ai dati relativi alla azienda corrente nella manifestazione precedente "
                "Fiera 2026 .\r\nImpossibile effettuare l'importazione richiesta."},
        Rifiuto{"archiveAPipe", Guasto::ArchivioPipe, 1, {platform::IDYES}, testi::kImpossibileAccedere},
        Rifiuto{"neededTableMissing", Guasto::AltroSchema, 1, {platform::IDYES}, testi::kImpossibileAccedere},
        Rifiuto{
            "companyDatabaseInUse", Guasto::DatabaseInUso, 1, {platform::IDYES}, testi::kErroriImprevisti}),
    [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
}  // namespace kaldu::hostfiles::test

// The export as a whole: the golden file of an export with empty tables,
// the mobile company check, the participations, and the faults the export
// mends (a database that cannot be opened, no active event, a failed copy).
#include "core/FileINI.h"
#include "model/ImportazioneInCorso.h"
#include "model/SegnoRicostruzione.h"
#include "platform/Files.h"
#include "storage/FileLock.h"
#include "tests/mobile/MobileFixture.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kaldu::mobile::test {
namespace {

std::string leggiGolden(const char* nome) {
    std::ifstream in(std::string(KALDU_MOBILE_GOLDEN) + "/" + nome, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(MobileTest, EmptyTablesGiveTheGoldenFileCopiedAndTheLocalFileGone) {
    const auto esito = esporta();
    EXPECT_TRUE(esito.riuscito());
    EXPECT_TRUE(esito.errori.empty());
    EXPECT_EQ(esito.NumeroElement, 71);
    EXPECT_EQ(esito.destinazione, kCopia);
    const std::string golden = leggiGolden("tabelle-vuote.xml");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(root_.read(kCopia), golden);
    EXPECT_FALSE(platform::FileExists(kLocale));
    EXPECT_TRUE(box_.calls().empty());
    EXPECT_EQ(erroreXml(golden), "");
}

TEST_F(MobileTest, ProgressNamesEverySectionInTheFilesOrder) {
    struct Registro : ProgressoEsportazione {
        std::vector<std::string> voci;
        void sezione(std::string_view nome, int numero, int sezioni) override {
            voci.push_back(std::to_string(numero) + "/" + std::to_string(sezioni) + " " + std::string(nome));
        }
        void fine() override { voci.push_back("fine"); }
    } registro;
    ASSERT_TRUE(esporta(&registro).riuscito());
    EXPECT_EQ(registro.voci,
              (std::vector<std::string>{
                  "1/12 Articoli", "2/12 Listini", "3/12 ClientiFornitori", "4/12 Agenti", "5/12 Nazioni",
                  "6/12 Pagamenti", "7/12 VariantiCommerciali", "8/12 Maggiorazioni", "9/12 Spedizionieri",
                  "10/12 Mastri", "11/12 ColoriAlfanumerici", "12/12 Parametri", "fine"}));
}

TEST_F(MobileTest, AWrongMobileCompanyStopsWithTheMessageAndLeavesNoXmlFile) {
    struct Case {
        const char* codice;
        bool ferma;
    } cases[] = {{"1", true}, {"001", true}, {"00", true}, {"AB", true},
                 {"", true},  {"1/", true},  {"1A", false}};
    model::Applicazione();
    for (const auto& c : cases) {
        root_.write("C:\\VORSEP\\KALDU2000\\TMP\\vecchio.xml", "old");
        box_.clear();
        model::Applicazione().FileINI()->AppAziendaMobile = c.codice;
        const auto esito = esporta();
        EXPECT_EQ(esito.aziendaErrata, c.ferma) << c.codice;
        EXPECT_FALSE(platform::FileExists("C:\\VORSEP\\KALDU2000\\TMP\\vecchio.xml")) << c.codice;
        if (!c.ferma)
            continue;
        ASSERT_EQ(box_.calls().size(), 1u) << c.codice;
        EXPECT_EQ(box_.calls()[0].text, "Errore, azienda mobile errata!");
        EXPECT_EQ(box_.calls()[0].style, 0);
        EXPECT_TRUE(platform::Dir("C:\\VORSEP\\KALDU2000\\TMP\\*.xml").empty());
    }
}

TEST_F(MobileTest, ParticipationsGiveTheCollectionsOnceAndTheSeveralCompaniesFlag) {
    config("INSERT INTO AziendePerManifestazione VALUES (1, '01', 'L2', ' C1 ', 'x')");  // same code, blanks
    config("INSERT INTO AziendePerManifestazione VALUES (1, '01', 'L3', 'C2345', 'x')");
    azienda(
        "INSERT INTO Articoli (Articolo, Serial, Descrizione, Descrizione2, Peso, Peso2, Peso_Oz, Altezza, "
        "Altezza2, Altezza_YD, Perc1, Comp1, Perc2, Comp2, Perc3, Comp3, Perc4, Comp4, Perc5, Comp5, Perc6, "
        "Comp6, Titolo) VALUES (?, ?, '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', "
        "'', '', '', '')",
        {"ART1", 123});
    azienda("INSERT INTO Articoli_In_Listino (Cod_List, Raggr, Serial) VALUES ('C1', 'R1', 123), "
            "('C2345', 'R1', 123), ('C9', 'R1', 124)");
    esporta();
    auto articoli = sezione("<Articoli>", "</Articoli>");
    EXPECT_EQ(std::count(articoli.begin(), articoli.end(), "<Articolo BarCode=\"000123\">"), 1)
        << "an article in two collections is written once";
    EXPECT_EQ(std::count(articoli.begin(), articoli.end(), "<Articolo BarCode=\"000124\">"), 0);

    // A second company in the event: article barcodes carry the company code.
    core::ResetGlobals();
    core::G().ModalitaSilenziosa = true;
    config("INSERT INTO Aziende (Azienda) VALUES ('02')");
    config("INSERT INTO AziendePerManifestazione VALUES (1, '02', 'L1', 'C1', 'x')");
    esporta();
    articoli = sezione("<Articoli>", "</Articoli>");
    EXPECT_EQ(std::count(articoli.begin(), articoli.end(), "<Articolo BarCode=\"001123\">"), 1);
}

// Whatever failed, the file at the export path stays as it was: a
// catalogue short of its articles, customers or prices would otherwise
// reach the mobile application as a whole one. What was written is kept
// in TMP under a name that says it is incomplete, never as kaldu.xml.
TEST_F(MobileTest, AnExportInWhichAnythingFailedPublishesNothing) {
    struct Caso {
        const char* nome;
        std::function<void()> guasta;
        const char* motivo;  // in one of the failures reported
    } casi[] = {
        {"company database not a database", [&] { root_.write(kAzienda, std::string(4096, 'x')); },
         "company database"},
        {"company database missing", [&] { std::filesystem::remove(platform::resolvePath(kAzienda)); },
         "company database"},
        // The parameter row cannot be read: the table is gone.
        {"the parameters not read", [&] { config("DROP TABLE \"ParametriPerAzienda/Manifestazione\""); },
         "ParametriPerAzienda/Manifestazione"},
        {"the company missing from Aziende", [&] { config("DELETE FROM Aziende"); }, "in Aziende"},
        // A value that cannot be written ends its section.
        {"an article barcode length that is no number",
         [&] {
             azienda("INSERT INTO Articoli (Articolo, Serial, TaglioMinimo) VALUES ('A1', 1, 0)");
             azienda("INSERT INTO Articoli_In_Listino (Cod_List, Raggr, Serial) VALUES ('C1', 'R1', 1)");
             core::G().LunghezzaBarcodeArticolo = "x";
         },
         "Articoli"},
        // The price lists look up their codes in a table that is gone: no
        // section fails, only the look-up.
        {"a look-up failed",
         [&] {
             terminale("INSERT INTO AreeDiVendita (Azienda, Codice, Raggr, Divisa, Um) VALUES ('01', '001', "
                       "'R1', 'EUR', 'MT')");
             terminale("DROP TABLE Prezzi");
         },
         "a look-up failed"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        nuovaRadice();
        root_.write(kCopia, "old");
        model::Applicazione();
        c.guasta();
        const auto esito = esporta();
        EXPECT_FALSE(esito.riuscito());
        EXPECT_EQ(esito.destinazione, "");
        EXPECT_EQ(root_.read(kCopia), "old");
        EXPECT_FALSE(platform::FileExists(kLocale));
        std::string errori;
        for (const auto& e : esito.errori)
            errori += e + "\n";
        for (const auto& a : esito.avvisi)
            errori += a.sezione + ": " + a.descrizione + "\n";
        EXPECT_NE(errori.find(c.motivo), std::string::npos) << errori;
        EXPECT_NE(errori.find("nothing was published"), std::string::npos) << errori;
        EXPECT_EQ(esito.file, kIncompleto);
        EXPECT_EQ(erroreXml(testo()), "");
    }
}

// What the rules call a whole file is published as one: an empty parameter
// table leaves the parameters section out, a company without a collection
// in the event has no article. Neither is a failure.
TEST_F(MobileTest, AFileWholeWithoutARowIsPublished) {
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        const char* sezioneAssente;  // opening line not in the file, or null
    } casi[] = {
        {"an empty parameter table", [&] { config("DELETE FROM \"ParametriPerAzienda/Manifestazione\""); },
         "<Parametri>"},
        {"no collection of the company in the event",
         [&] {
             config("DELETE FROM AziendePerManifestazione");
             azienda("INSERT INTO Articoli (Articolo, Serial, TaglioMinimo) VALUES ('A1', 1, 0)");
             azienda("INSERT INTO Articoli_In_Listino (Cod_List, Raggr, Serial) VALUES ('C1', 'R1', 1)");
         },
         "<Articolo "},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        nuovaRadice();
        root_.write(kCopia, "old");
        c.prepara();
        const auto esito = esporta();
        EXPECT_TRUE(esito.riuscito());
        EXPECT_TRUE(esito.errori.empty()) << esito.errori.front();
        EXPECT_TRUE(esito.avvisi.empty()) << esito.avvisi.front().sezione;
        EXPECT_EQ(esito.destinazione, kCopia);
        const std::string scritto = root_.read(kCopia);
        EXPECT_EQ(scritto.find(c.sezioneAssente), std::string::npos);
        EXPECT_NE(scritto.find("</BrondavisseMobile>"), std::string::npos);
        EXPECT_EQ(erroreXml(scritto), "");
        EXPECT_FALSE(platform::FileExists(kIncompleto));
    }
}

// A company whose environment rebuild or import did not end cannot give a
// whole file: the export is refused before anything is written or removed,
// with that one reason, and no section runs into the missing database.
TEST_F(MobileTest, ACompanyLeftByARebuildOrAnImportIsRefusedWithThatReasonAlone) {
    const std::string copia = "C:\\VORSEP\\KALDU2000\\CopieAmbiente\\20261218-090000\\Azienda01";
    struct Caso {
        const char* nome;
        std::function<void()> lascia;  // as a killed run leaves the company
        std::string motivo;
    } casi[] = {
        {"a rebuild killed after the database went to the backup",
         [&] {
             root_.makeFolder(copia);
             std::filesystem::rename(platform::resolvePath(kAzienda),
                                     platform::resolvePath(copia + "\\vorsep.mdb"));
             model::SegnoRicostruzione(platform::resolvePath("C:\\VORSEP\\KALDU2000\\Azienda01"), copia);
         },
         "company 01: the rebuild of its environment was interrupted (or is still running): its files are "
         "in " +
             copia},
        {"an import killed part-way", [] { model::SegnoImportazione("01", "COLLEZIONI"); },
         "company 01: an import of COLLEZIONI was interrupted"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        nuovaRadice();
        root_.write(kCopia, "old");
        root_.write("C:\\VORSEP\\KALDU2000\\TMP\\prima.xml", "kept");
        model::Applicazione();
        c.lascia();
        const auto esito = esporta();
        EXPECT_FALSE(esito.riuscito());
        ASSERT_EQ(esito.errori.size(), 1u);
        EXPECT_EQ(esito.errori[0].rfind(c.motivo, 0), 0u) << esito.errori[0];
        EXPECT_TRUE(esito.avvisi.empty());
        EXPECT_TRUE(box_.calls().empty());
        EXPECT_EQ(esito.file, "");
        EXPECT_EQ(root_.read(kCopia), "old");
        EXPECT_FALSE(platform::FileExists(kLocale));
        EXPECT_FALSE(platform::FileExists(kIncompleto));
        EXPECT_EQ(root_.read("C:\\VORSEP\\KALDU2000\\TMP\\prima.xml"), "kept");
    }
}

// Without the company database every section that reads it is empty and
// closed; only the customers section tells the user.
TEST_F(MobileTest, ACompanyDatabaseThatCannotBeOpenedGivesEmptySections) {
    std::filesystem::remove(platform::resolvePath(kAzienda));
    terminale("INSERT INTO AreeDiVendita (Azienda, Codice, Raggr, Divisa, Um) VALUES ('01', '001', 'R1', "
              "'EUR', 'MT')");
    terminale("INSERT INTO Prezzi (Azienda, CodiceArea, Serial, TipoColore, CodiceCosto, prezzo, des_costo) "
              "VALUES ('01', '001', 1, 'T', '1', '5', 'x')");
    const auto esito = esporta();
    EXPECT_FALSE(esito.riuscito());
    ASSERT_FALSE(esito.errori.empty());
    EXPECT_NE(esito.errori[0].find("company database"), std::string::npos) << esito.errori[0];
    EXPECT_EQ(erroreXml(testo()), "");
    for (const char* s : {"Articoli", "ClientiFornitori", "Agenti", "Nazioni", "Pagamenti",
                          "VariantiCommerciali", "Maggiorazioni", "Spedizionieri", "ColoriAlfanumerici"})
        EXPECT_TRUE(sezione(std::string("<") + s + ">", std::string("</") + s + ">").empty()) << s;
    // The price list is there; its price has no article to name.
    EXPECT_EQ(sezione("<Prezzi>", "</Prezzi>"), std::vector<std::string>{});
    ASSERT_EQ(box_.calls().size(), 1u);
    EXPECT_EQ(box_.calls()[0].title, "error");
    EXPECT_EQ(box_.calls()[0].style, 48);
}

TEST_F(MobileTest, TerminalAndConfigurationThatCannotBeOpenedStillGiveAWellFormedFile) {
    model::Applicazione();  // reads the configuration before it goes
    std::filesystem::remove(platform::resolvePath(kTerminale));
    std::filesystem::remove(platform::resolvePath(kConfigurazione));
    const auto esito = esporta();
    EXPECT_EQ(std::count_if(esito.errori.begin(), esito.errori.end(),
                            [](const std::string& e) { return e.find("database") != std::string::npos; }),
              2);
    const std::string scritto = testo();
    EXPECT_EQ(erroreXml(scritto), "");
    EXPECT_TRUE(sezione("<Listini>", "</Listini>").empty());
    EXPECT_TRUE(sezione("<Mastri>", "</Mastri>").empty());
    EXPECT_EQ(scritto.find("<Parametri>"), std::string::npos);  // nothing read, nothing written
    EXPECT_EQ(scritto.find("<Codice>"), std::string::npos);
}

TEST_F(MobileTest, NoActiveEventClosesTheParametersThatWereOpened) {
    config("UPDATE ManifestazioneAttiva SET Manifestazione = -1");
    const auto esito = esporta();
    EXPECT_FALSE(esito.riuscito());
    EXPECT_EQ(sezione("<Parametri>", "</Parametri>"),
              (std::vector<std::string>{"<Parametro Attributo=\"SET-MANIFESTAZIONE\">", "</Parametro>"}));
    EXPECT_EQ(erroreXml(testo()), "");
    ASSERT_FALSE(esito.avvisi.empty());
    EXPECT_EQ(esito.avvisi.back().sezione, "Parametri");
    // Without the event's participations the collections are unknown.
    ASSERT_FALSE(esito.errori.empty());
    EXPECT_NE(esito.errori[0].find("participations of the current event not read"), std::string::npos)
        << esito.errori[0];
}

TEST_F(MobileTest, AFailedCopyIsReportedAndKeepsTheLocalFileAndTheOldCopy) {
    for (const char* destinazione : {"C:\\nowhere\\kaldu.xml", " ", "C:\\www"}) {
        root_.write(kCopia, "old");
        model::Applicazione();
        core::G().PercorsoEsportazioneXml = destinazione;
        const auto esito = esporta();
        EXPECT_FALSE(esito.riuscito()) << destinazione;
        ASSERT_EQ(esito.errori.size(), 1u) << destinazione;
        EXPECT_NE(esito.errori[0].find("copy"), std::string::npos) << esito.errori[0];
        EXPECT_EQ(esito.destinazione, "");
        EXPECT_EQ(esito.file, kLocale);
        EXPECT_EQ(root_.read(kCopia), "old");
        EXPECT_EQ(erroreXml(root_.read(kLocale)), "");
    }
}

TEST_F(MobileTest, ASecondExportOfTheSameDataFolderIsRefusedWhileOneRuns) {
    root_.write(kCopia, "old");
    root_.makeFolder("C:\\VORSEP\\KALDU2000\\TMP");
    model::Applicazione();
    storage::FileLock altra(platform::resolvePath(kLocale), storage::FileLock::Mode::Exclusive, false);
    const auto esito = esporta();
    EXPECT_FALSE(esito.riuscito());
    ASSERT_EQ(esito.errori.size(), 1u);
    EXPECT_NE(esito.errori[0].find("another export"), std::string::npos) << esito.errori[0];
    EXPECT_EQ(root_.read(kCopia), "old");
}

// The published file goes where every file put in place goes: through a
// link inside the root, never over a read-only file, which keeps its
// content and its mode; and a lock file that cannot be made is not taken
// for another export.
TEST_F(MobileTest, ThePublishedFileFollowsTheRuleOfEveryFilePutInPlace) {
    namespace fs = std::filesystem;
    const auto copia = platform::resolvePath(kCopia);
    model::Applicazione();
    {
        SCOPED_TRACE("a link inside the root");
        root_.write("C:\\COMUNE\\kaldu.xml", "old");
        fs::remove(copia);
        fs::create_symlink("../COMUNE/kaldu.xml", copia);
        EXPECT_TRUE(esporta().riuscito());
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(copia)));
        EXPECT_EQ(erroreXml(root_.read("C:\\COMUNE\\kaldu.xml")), "");
        fs::remove(copia);
    }
    {
        SCOPED_TRACE("a read-only file");
        root_.write(kCopia, "old");
        fs::permissions(copia, fs::perms(0444));
        const auto esito = esporta();
        EXPECT_FALSE(esito.riuscito());
        ASSERT_EQ(esito.errori.size(), 1u);
        EXPECT_NE(esito.errori[0].find("read-only"), std::string::npos) << esito.errori[0];
        EXPECT_EQ(root_.read(kCopia), "old");
        EXPECT_EQ(fs::status(copia).permissions(), fs::perms(0444));
        fs::permissions(copia, fs::perms(0644));
    }
    {
        SCOPED_TRACE("a lock file that cannot be made");
        const fs::path blocco = platform::resolvePath(kLocale).string() + ".lck";
        fs::remove(blocco);
        fs::create_directory(blocco);
        const auto esito = esporta();
        EXPECT_FALSE(esito.riuscito());
        ASSERT_EQ(esito.errori.size(), 1u);
        EXPECT_EQ(esito.errori[0].find("another export"), std::string::npos) << esito.errori[0];
        EXPECT_NE(esito.errori[0].find("Is a directory"), std::string::npos) << esito.errori[0];
        EXPECT_EQ(root_.read(kCopia), "old");
    }
}

// An export killed at any moment leaves at the export path the old file or
// a complete new one, never a part of one.
TEST_F(MobileTest, AnExportKilledAtAnyMomentLeavesTheOldFileOrTheNewOne) {
    azienda(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
        "INSERT INTO Clienti (serial, cliente, ragione_sociale1, ragione_sociale2, Indirizzo, CAP, Localita, "
        "Provincia, Nazione, Codice_Fiscale, Partita_Iva, sogiva, Telefono, Fax, abi, cab, Zona, Agente, "
        "area_vend, Banca_app1, Banca_app2, TipoFido, div_abi, Lingua, Importo_Fido) SELECT i, 'C' || i, "
        "'CLIENTE ' || i, '', 'VIA ROMA', '20100', 'MILANO', 'MI', 'ITALIA', '', '', '', '', '', '', '', '', "
        "'', '', '', '', '', '', '', '' FROM n");
    model::Applicazione();
    root_.write(kCopia, "old");
    for (int attesaUs : {0, 2000, 10000, 30000, 60000, 120000}) {
        const pid_t figlio = ::fork();
        ASSERT_GE(figlio, 0);
        if (figlio == 0) {
            platform::ScriptedMessageBox silenzio;
            platform::ScopedMessageBoxService scatola(silenzio);
            for (;;)
                EsportaXmlMobile();
        }
        ::usleep(useconds_t(attesaUs));
        ::kill(figlio, SIGKILL);
        int stato = 0;
        ::waitpid(figlio, &stato, 0);
        const std::string testo = root_.read(kCopia);
        if (testo != "old") {
            EXPECT_EQ(erroreXml(testo), "") << "after " << attesaUs << " us";
        }
    }
    // What a killed export left behind does not stop the next one, which
    // removes it; a temporary file of another road stays.
    root_.write(std::string(kTmp) + "\\.kaldu-xml-Zq9x1a", "left by a killed export");
    root_.write(std::string(kTmp) + "\\.kaldu-terminal-Zq9x1a", "another road's");
    EXPECT_TRUE(esporta().riuscito());
    EXPECT_EQ(erroreXml(root_.read(kCopia)), "");
    for (const auto& e : std::filesystem::directory_iterator(platform::resolvePath(kTmp)))
        EXPECT_NE(e.path().filename().string().rfind(".kaldu-xml-", 0), 0u) << e.path();
    EXPECT_TRUE(
        std::filesystem::exists(platform::resolvePath(std::string(kTmp) + "\\.kaldu-terminal-Zq9x1a")));
}

TEST_F(MobileTest, TheCountLineHoldsTheLinesBeforeItThatDoNotClose) {
    azienda(
        "INSERT INTO Agenti (Agente, Nominativo, Indirizzo, CAP, Localita, Provincia, Nazione, Fax, Telex, "
        "Telefono) VALUES ('A1', 'Rossi', '', '', '', '', '', '', '', '')");
    const auto esito = esporta();
    const auto tutte = righe();
    const auto conta = std::count_if(tutte.begin(), tutte.end() - 3,
                                     [](const std::string& r) { return r.rfind("</", 0) != 0; });
    EXPECT_EQ(esito.NumeroElement, conta);
    EXPECT_EQ(tutte[tutte.size() - 2], "<NumeroElement>" + std::to_string(conta) + "</NumeroElement>");
}

}  // namespace
}  // namespace kaldu::mobile::test

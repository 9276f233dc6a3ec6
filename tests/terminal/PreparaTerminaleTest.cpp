// The terminal database preparation on the two-company fixture: the
// articles of the event's collections once each, every price row with its
// sales-area code (or the header's), the rebuilt tables made anew, the
// minimums and one parameters row per company; a company database that
// cannot be read, or an import under way, leaves the last preparation.
#include "TerminalFixture.h"
#include "model/ImportazioneInCorso.h"
#include "model/SegnoRicostruzione.h"
#include "terminal/Terminale.h"
#include "tests/support/BloccoAltroProcesso.h"

#include <algorithm>
#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace kaldu::terminal::test {
namespace {

class PreparaTerminaleTest : public TerminalTest {
public:
    std::string righeDi(const std::string& sql) { return righe(sql); }

protected:
    void SetUp() override {
        TerminalTest::SetUp();
        avvia();
        aree();
    }
};

TEST_F(PreparaTerminaleTest, FillsEveryTableFromBothCompanies) {
    const Esito e = PreparaTerminalMdb();
    EXPECT_TRUE(e.ok) << (e.errori.empty() ? "" : e.errori[0]);
    EXPECT_EQ(righe("SELECT Azienda, Serial, Descrizione, Minimo, magazzino, CodiceTaglia FROM Articoli "
                    "ORDER BY Azienda, Serial"),
              "01|100|ART1|120|1|T1;02|300|DESCR TRE|2.5|<null>|T9");
    EXPECT_EQ(righe("SELECT Azienda, CodiceArea, Collezione, Serial, prezzo, des_costo FROM Prezzi "
                    "ORDER BY Azienda, CodiceArea, Collezione"),
              "01|002|A23|100|12,50|;01|002|B11|100|3,125|MIN 5;01|099|Z99|200|7|;02|001|C01|300||<null>");
    EXPECT_EQ(righe("SELECT * FROM ColoriAlfanumerici"), "01|12|NERO");
    EXPECT_EQ(righe("SELECT * FROM Colori ORDER BY Colore"), "01|100|BLU|1|0;01|100|ROSSO|2|1");
    EXPECT_EQ(righe("SELECT * FROM CodiciCosto"), "01|0|Standard");
    EXPECT_EQ(righe("SELECT Azienda, Codice, Taglia1, Taglia2, Taglia15 FROM Taglie ORDER BY Azienda"),
              "01|T1|S|M|<null>;02|T9|U|<null>|<null>");
    EXPECT_EQ(righe("SELECT * FROM Minimi"), "01|100|0|MIN 5");
    EXPECT_EQ(righe("SELECT * FROM Parametri ORDER BY Azienda"),
              "01|ROSSI S.P.A.|1|0|0|1|0007|0|0|7|1|1|01501    |\r|\n;"
              "02|Tessile|0|0|0|0|0005|0|0|9|0|1|11501    |\r|\n");
}

// Another station holding the terminal database longer than one try's busy
// wait is waited for, instead of the preparation giving up.
TEST_F(PreparaTerminaleTest, ALockedTerminalDatabaseIsWaitedFor) {
    {
        kaldu::test::BloccoAltroProcesso blocco(host("terminal.mdb"), std::chrono::milliseconds(6500));
        const Esito e = PreparaTerminalMdb();
        EXPECT_TRUE(e.ok) << (e.errori.empty() ? "" : e.errori[0]);
    }
    EXPECT_EQ(righe("SELECT count(*) FROM Parametri"), "2");
}

// Another process holding a file of the preparation for longer than one
// try's busy wait (a reader of the terminal database keeps the commit off,
// a writer of a company database keeps its rows off): the whole
// preparation is undone and run again until the hold ends, and then stores.
TEST_F(PreparaTerminaleTest, AHoldLongerThanOneTryIsWaitedForUpToTheCommit) {
    using Tipo = kaldu::test::BloccoAltroProcesso::Tipo;
    struct Caso {
        const char* file;
        Tipo tipo;
    } casi[] = {{"terminal.mdb", Tipo::Lettura}, {"Azienda01\\vorsep.mdb", Tipo::Scrittura}};
    // Only the other process and the preparation open the files.
    aziende_.clear();
    for (const auto& c : casi) {
        SCOPED_TRACE(c.file);
        ApriTerminale()->execute("DELETE FROM Prezzi");
        {
            kaldu::test::BloccoAltroProcesso blocco(host(c.file), std::chrono::milliseconds(7000), c.tipo);
            const Esito e = PreparaTerminalMdb();
            EXPECT_TRUE(e.ok) << (e.errori.empty() ? "" : e.errori[0]);
        }
        EXPECT_EQ(righe("SELECT count(*) FROM Parametri"), "2");
        EXPECT_EQ(righe("SELECT count(*) FROM Prezzi"), "4");
    }
}

TEST_F(PreparaTerminaleTest, ProgressNamesEachCompanyThenEachTable) {
    struct Registro : ProgressoTerminale {
        std::vector<std::string> voci;
        void passo(std::string_view cosa, int numero, int totale) override {
            voci.push_back(std::to_string(numero) + "/" + std::to_string(totale) + " " + std::string(cosa));
        }
        void fine() override { voci.push_back("fine"); }
    } registro;
    ASSERT_TRUE(PreparaTerminalMdb(&registro).ok);
    ASSERT_GE(registro.voci.size(), 4u);
    EXPECT_EQ(registro.voci[0], "1/2 company 01");
    EXPECT_EQ(registro.voci[1], "2/2 company 02");
    EXPECT_NE(std::find_if(registro.voci.begin(), registro.voci.end(),
                           [](const std::string& v) { return v.ends_with(" table Prezzi"); }),
              registro.voci.end());
    EXPECT_EQ(registro.voci.back(), "fine");
}

TEST_F(PreparaTerminaleTest, ARepeatedPreparationReplacesTheRows) {
    ASSERT_TRUE(PreparaTerminalMdb().ok);
    db("01").execute("DELETE FROM articoli_in_listino WHERE cod_list = 'Z99'");
    ASSERT_TRUE(PreparaTerminalMdb().ok);
    EXPECT_EQ(righe("SELECT COUNT(*) FROM Prezzi"), "3");
    EXPECT_EQ(righe("SELECT COUNT(*) FROM Parametri"), "2");
}

// Every row of the tables the preparation fills, table by table.
std::string Contenuto(PreparaTerminaleTest& t) {
    std::string out;
    for (const char* tabella : {"Parametri", "Articoli", "ColoriAlfanumerici", "Prezzi", "Colori",
                                "CodiciCosto", "Minimi", "Taglie"})
        out += std::string(tabella) + ": " +
               t.righeDi(std::string("SELECT * FROM ") + tabella + " ORDER BY 1, 2") + "\n";
    return out;
}

// A company whose database cannot be read, or whose import is marked under
// way, ends the preparation without its commit: the terminal database keeps
// the last good preparation, row for row, and the failure is reported.
TEST_F(PreparaTerminaleTest, ARefusedPreparationKeepsTheLastGoodOne) {
    ASSERT_TRUE(PreparaTerminalMdb().ok);
    const std::string prima = Contenuto(*this);
    ASSERT_NE(prima.find("Prezzi: 01|"), std::string::npos);
    // Rows a new preparation would change, so that a commit would show.
    db("01").execute("DELETE FROM articoli_in_listino WHERE cod_list = 'Z99'");
    struct Caso {
        const char* nome;
        std::function<void()> guasta;
        std::function<void()> ripara;
        const char* motivo;
        const char* nonVero = nullptr;  // a reason that does not hold here
    } casi[] = {
        {"company database missing",
         [&] {
             aziende_.erase("02");
             std::filesystem::rename(host("Azienda02\\vorsep.mdb"), host("Azienda02\\via.mdb"));
         },
         [&] { std::filesystem::rename(host("Azienda02\\via.mdb"), host("Azienda02\\vorsep.mdb")); },
         "company 02: database not read"},
        {"company database not a database",
         [&] {
             std::filesystem::rename(host("Azienda02\\vorsep.mdb"), host("Azienda02\\via.mdb"));
             root_.write(std::string(kCartellaDati) + "\\Azienda02\\vorsep.mdb", std::string(4096, 'x'));
         },
         [&] { std::filesystem::rename(host("Azienda02\\via.mdb"), host("Azienda02\\vorsep.mdb")); },
         "company 02: database not read"},
        {"an import interrupted",
         [&] { model::SegnoImportazione segno("01", "COLLEZIONI"); },  // left as a killed run leaves it
         [&] { model::SegnoImportazione("01", "COLLEZIONI").togli(); }, "an import of COLLEZIONI"},
        // Said once, as its mark says it: no import is under way.
        {"a rebuild interrupted",
         [&] { model::SegnoRicostruzione segno(host("Azienda01"), "C:\\COPIE\\Azienda01"); },
         [&] { model::SegnoRicostruzione(host("Azienda01"), "").togli(); },
         "company 01: the rebuild of its environment was interrupted (or is still running): its files are "
         "in C:\\COPIE\\Azienda01",
         "import"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        c.guasta();
        const Esito e = PreparaTerminalMdb();
        EXPECT_FALSE(e.ok);
        std::string errori;
        for (const auto& r : e.errori)
            errori += r + "\n";
        EXPECT_NE(errori.find(c.motivo), std::string::npos) << errori;
        EXPECT_EQ(errori.find(c.motivo), errori.rfind(c.motivo)) << errori;
        if (c.nonVero) {
            EXPECT_EQ(errori.find(c.nonVero), std::string::npos) << errori;
        }
        EXPECT_NE(errori.find("terminal database not prepared, its old content kept"), std::string::npos)
            << errori;
        EXPECT_EQ(Contenuto(*this), prima);
        c.ripara();
    }
    // Once the company reads again, the preparation stores.
    ASSERT_TRUE(PreparaTerminalMdb().ok);
    EXPECT_EQ(righe("SELECT count(*) FROM Prezzi"), "3");
}

// A step that fails on a row of a readable company is skipped and
// reported; the other tables and companies are stored.
TEST_F(PreparaTerminaleTest, AStepFailingOnARowIsSkippedAndTheRestStored) {
    prezzoFuoriMisura();
    const Esito e = PreparaTerminalMdb();
    EXPECT_FALSE(e.ok);
    ASSERT_EQ(e.errori.size(), 1u);
    EXPECT_NE(e.errori[0].find("company 01: Prezzi not copied"), std::string::npos) << e.errori[0];
    EXPECT_EQ(righe("SELECT DISTINCT Azienda FROM Prezzi"), "02");
    EXPECT_EQ(righe("SELECT Azienda FROM Parametri ORDER BY Azienda"), "01;02");
    EXPECT_EQ(righe("SELECT count(*) FROM Articoli"), "2");
}

TEST_F(PreparaTerminaleTest, AnEventWithoutParticipationsEmptiesTheTables) {
    ASSERT_TRUE(PreparaTerminalMdb().ok);
    config_->execute("DELETE FROM AziendePerManifestazione");
    model::RinnovaApplicazione();
    avvia();
    EXPECT_TRUE(PreparaTerminalMdb().ok);
    for (const char* t :
         {"Articoli", "ColoriAlfanumerici", "Prezzi", "Parametri", "Minimi", "Taglie", "Colori"})
        EXPECT_EQ(righe(std::string("SELECT COUNT(*) FROM ") + t), "0") << t;
}

// More companies than SQLite attaches at once: every one is read, and
// their rows arrive in the one transaction.
TEST_F(PreparaTerminaleTest, AnEventOfTwentyFiveCompaniesReadsThemAll) {
    for (int n = 3; n <= 25; ++n) {
        const std::string codice = (n < 10 ? "0" : "") + std::to_string(n);
        config_->execute(
            "INSERT INTO Aziende (Azienda, RagioneSociale, \"Tipologia Azienda\") VALUES (?1, ?2, 0)",
            {codice, "DITTA " + codice});
        partecipa(codice, "K" + codice);
        shell_.parametri[codice] = model::ParametriGenerali{};
        azienda(codice);
        db(codice).execute(
            "INSERT INTO articoli_in_listino (cod_list, raggr, divisa, um, serial, tipo_colore, "
            "codi_costo, prezzo, codice) VALUES (?1, 'ITA', 'EUR', 'MT', ?2, '1', '0', '1', '0001')",
            {"K" + codice, std::to_string(n)});
        db(codice).execute("INSERT INTO articoli (articolo, serial, descrizione) VALUES (?1, ?2, 'X')",
                           {"ART" + codice, std::to_string(n)});
    }
    model::RinnovaApplicazione();
    avvia();
    const Esito e = PreparaTerminalMdb();
    EXPECT_TRUE(e.ok) << (e.errori.empty() ? "" : e.errori[0]);
    EXPECT_EQ(righe("SELECT count(DISTINCT Azienda), count(*) FROM Prezzi"), "25|27");
    EXPECT_EQ(righe("SELECT count(DISTINCT Azienda), count(*) FROM Articoli"), "25|25");
    EXPECT_EQ(righe("SELECT count(*) FROM Parametri"), "25");
    EXPECT_EQ(righe("SELECT Azienda, Serial FROM Articoli WHERE Azienda = '25'"), "25|25");
}

// A preparation killed at any moment (a power loss) leaves the terminal
// database whole, with the old tables or the new, never a part of them.
TEST_F(PreparaTerminaleTest, APreparationKilledAtAnyMomentLeavesTheOldTablesOrTheNew) {
    ASSERT_TRUE(PreparaTerminalMdb().ok);
    db("01").execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
        "INSERT INTO articoli_in_listino (cod_list, raggr, divisa, um, serial, tipo_colore, "
        "codi_costo, prezzo, codice) SELECT 'A23  ', 'ITA', 'EUR', 'MT', 1000 + i, '1', '0', '1', "
        "'0001' FROM n");
    // Only the children touch the files while they run.
    aziende_.clear();
    config_.reset();
    for (int attesaUs : {0, 3000, 10000, 30000, 60000, 120000}) {
        const pid_t figlio = ::fork();
        ASSERT_GE(figlio, 0);
        if (figlio == 0) {
            for (;;)
                PreparaTerminalMdb();
        }
        ::usleep(useconds_t(attesaUs));
        ::kill(figlio, SIGKILL);
        int stato = 0;
        ::waitpid(figlio, &stato, 0);
        EXPECT_EQ(righe("PRAGMA integrity_check"), "ok") << "after " << attesaUs << " us";
        const std::string prezzi = righe("SELECT count(*) FROM Prezzi");
        EXPECT_TRUE(prezzi == "4" || prezzi == "20004") << prezzi << " after " << attesaUs << " us";
        EXPECT_EQ(righe("SELECT count(*) FROM Parametri"), "2") << "after " << attesaUs << " us";
    }
    EXPECT_TRUE(PreparaTerminalMdb().ok);
    EXPECT_EQ(righe("SELECT count(*) FROM Prezzi"), "20004");
}

}  // namespace
}  // namespace kaldu::terminal::test

// The customer search over one company database and over every company of
// the active event, on a configuration database and company databases of
// the test's own.
#include "core/Globals.h"
#include "model/CKALDU.h"
#include "model/CSearchClient.h"
#include "platform/MessageBox.h"
#include "platform/UiServices.h"
#include "tests/model/ConfigFixture.h"
#include "tests/support/DatabaseBloccato.h"
#include "tests/support/RecordingWaitNotice.h"
#include "tests/support/ScriptedMessageBox.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kaldu::model::test {
namespace {

using storage::Value;

// Runs the customer search on a configuration database with two companies and one active event,
// and on one database file per company filled from the Cliente lists. A test sets criteria on the
// shared search object, calls SEARCH and walks SearchResult. Without TutteAziende the file in
// DatabaseName is searched; with it the companies come from the event's participations and their
// rows are merged by name. AziendaSelezionata and ModalitaSilenziosa also steer the search, so
// they have to be set again after a reset of the globals. Walking uses the result up: columns are
// checked before trovati runs.
struct Cliente {
    const char* cliente;
    const char* keyrag;
    const char* rs1;
    const char* rs2;
    const char* mastro;
    // The line code that the Linea criterion is compared with, ignoring case.
    const char* cint;
    // An empty string here is stored as Null, not as an empty code.
    const char* ipod;
};

// Company 01: four customers; company 02: two.
const std::vector<Cliente> kClienti01 = {
    {"010000001", "ROSS", "TESSILE BIANCHI", "", "01", "L1", "IP1"},
    {"010000002", "VERD", "LANIFICIO", "TESSILE NORD", "01", "L2", ""},
    {"020000003", "ALBA", "L'ALBA TESSUTI", "", "02", "L1", "IP2"},
    {"020000004", "ZETA", "zeta filati", "", "02", "L1", ""},
};
const std::vector<Cliente> kClienti02 = {
    {"010000009", "AAAA", "ALFA TESSILE", "", "01", "L1", "IP1"},
    {"010000010", "MMMM", "MODA 100%", "", "01", "L1", ""},
};

class CSearchClientTest : public ConfigTest {
protected:
    // The base fixture comes first, since sql and root_ work on what it prepares. The
    // configuration is complete before any test calls SEARCH, which reads companies and event from
    // the application object.
    void SetUp() override {
        ConfigTest::SetUp();
        core::G().ModalitaSilenziosa = true;  // no shell steps at start-up
        azienda("01", "TESSITURA ROSSI");
        azienda("02", "L'ALBA SPA");
        // With ClientiDiversi at 0 column "_" shows the activity alone; the test of the event
        // rules sets it to 1 to get the line code in front.
        sql("INSERT INTO Manifestazioni (Manifestazione, DescrizioneManifestazione, Data, ClientiDiversi) "
            "VALUES (1, 'Fiera', '20240101', 0)");
        sql("INSERT INTO ManifestazioneAttiva (Manifestazione) VALUES (1)");
        partecipa("01", "L1");
        partecipa("02", "L1");
        partecipa("01", "L2");  // the same company twice: searched once
        databaseAzienda("01", kClienti01);
        databaseAzienda("02", kClienti02);
        // Has to be a configured company: its name fills column azienda, and a search with an
        // unknown one fails.
        core::G().AziendaSelezionata = "01";
        ricerca.DatabaseName = dbAzienda("01");
    }

    void azienda(const char* codice, const char* nome) {
        sql("INSERT INTO Aziende (Azienda, RagioneSociale, \"Tipologia Azienda\") VALUES (?, ?, 1)",
            {Value(codice), Value(nome)});
    }
    void partecipa(const char* codice, const char* linea) {
        sql("INSERT INTO AziendePerManifestazione (Manifestazione, Azienda, Linea, Collezione, "
            "DescrizioneCollezione) "
            "VALUES (1, ?, ?, 'C1', 'Estate')",
            {Value(codice), Value(linea)});
    }
    // Gives the Windows form of the path, as DatabaseName expects it; opening the file directly
    // needs resolvePath.
    static std::string dbAzienda(const std::string& codice) {
        return std::string(kCartellaDati) + "\\Azienda" + codice + "\\vorsep.mdb";
    }
    void databaseAzienda(const std::string& codice, const std::vector<Cliente>& clienti) {
        root_.makeFolder(std::string(kCartellaDati) + "\\Azienda" + codice);
        storage::CreateFromSchema("vorsep", platform::resolvePath(dbAzienda(codice)));
        auto db = storage::Database::open(platform::resolvePath(dbAzienda(codice)));
        // The Sotconto column is the customer code without its first two digits, so "010000002" is
        // stored as "0000002" and the part "0002" finds it. The remaining columns are the same for
        // every customer.
        for (const auto& c : clienti)
            db->execute(
                "INSERT INTO Clienti (cliente, keyrag, Attivita, ragione_sociale1, ragione_sociale2, "
                "Mastro, Sotconto, Cint, CodiceIPOD, Classe1, fatturato_att, Localita, Nazione, "
                "Indirizzo, CAP, Banca_app2) VALUES (?, ?, 'ABBIGL', ?, ?, ?, substr(?, 3), ?, ?, 'A1', "
                "'1000', 'PRATO', 'ITALIA', 'VIA ROMA 1', '59100', ' BANCA DUE ')",
                {Value(c.cliente), Value(c.keyrag), Value(c.rs1), Value(c.rs2), Value(c.mastro),
                 Value(c.cliente), Value(c.cint), c.ipod[0] ? Value(c.ipod) : Value()});
    }

    // Codice (and, over all companies, "company:Codice") of every row.
    std::vector<std::string> trovati(bool conAzienda = false) {
        std::vector<std::string> out;
        // A failed search leaves no result at all, which reads here as no rows.
        if (!ricerca.SearchResult)
            return out;
        auto& rs = *ricerca.SearchResult;
        // Walks on to the end, so a second call on the same result returns nothing.
        for (; !rs.eof(); rs.moveNext())
            out.push_back((conAzienda ? rs.field("codiceazienda").toText() + ":" : std::string()) +
                          rs.field("codice").toText());
        return out;
    }

    CSearchClient ricerca;
    // Declared before scopedBox, which refers to it, so that it is destroyed last.
    platform::ScriptedMessageBox box;
    platform::ScopedMessageBoxService scopedBox{box};
};

TEST_F(CSearchClientTest, EachCriterionInOneCompany) {
    struct Case {
        const char* what;
        std::function<void(CSearchClient&)> criterio;
        // An empty list means that SEARCH returns false without an error. The "%" case relies on
        // this: taken as a wildcard it would find all four customers.
        std::vector<std::string> codici;  // in the result's order
    } cases[] = {
        {"mastro", [](CSearchClient& s) { s.mastro = " 02 "; }, {"020000003", "020000004"}},
        {"part of the code", [](CSearchClient& s) { s.SotConto = "0002"; }, {"010000002"}},
        {"keyrag, any case", [](CSearchClient& s) { s.Keyrag = " ross "; }, {"010000001"}},
        {"name begins",
         [](CSearchClient& s) {
             // Initial ties the text to the start of the first name, so "TESSILE NORD" in the
             // second column no longer matches. Without it both customers are found, LANIFICIO
             // sorted first.
             s.RagioneSociale = "tessile";
             s.Initial = true;
         },
         {"010000001"}},
        {"name contains, across both columns",
         [](CSearchClient& s) { s.RagioneSociale = "TESSILE"; },
         {"010000002", "010000001"}},
        {"name with a quote", [](CSearchClient& s) { s.RagioneSociale = "L'ALBA"; }, {"020000003"}},
        {"user's wildcard",
         [](CSearchClient& s) {
             // The star stands for any characters in between: "zeta filati" matches with " fil" in
             // its place, whatever the case.
             s.RagioneSociale = "ZETA*ATI";
             s.Initial = true;
         },
         {"020000004"}},
        {"percent is literal", [](CSearchClient& s) { s.RagioneSociale = "%"; }, {}},
        {"line", [](CSearchClient& s) { s.Linea = "l2"; }, {"010000002"}},
        {"mobile code", [](CSearchClient& s) { s.codiceIPOD = "IP1"; }, {"010000001"}},
        {"mobile code is taken as given", [](CSearchClient& s) { s.codiceIPOD = " IP1"; }, {}},
        {"mastro wins over the filter",
         [](CSearchClient& s) {
             // Were the filter applied, 020000003 would be the only candidate; the two customers
             // of mastro 01 show that it is ignored.
             s.mastro = "01";
             s.SqlFilter = "cliente = '020000003'";
         },
         {"010000002", "010000001"}},
        {"filter with another criterion",
         [](CSearchClient& s) {
             // Line L1 alone would also find 010000001; the filter takes it out.
             s.SqlFilter = "cliente LIKE '02%'";
             s.Linea = "L1";
         },
         {"020000003", "020000004"}},
        {"criteria together",
         [](CSearchClient& s) {
             s.mastro = "02";
             s.Keyrag = "zet";
         },
         {"020000004"}},
    };
    for (const auto& c : cases) {
        // A new object for every case, because criteria left from the case before would narrow the
        // next one. It loses the database name too, which is set again.
        ricerca = CSearchClient{};
        ricerca.DatabaseName = dbAzienda("01");
        c.criterio(ricerca);
        EXPECT_EQ(ricerca.SEARCH(), !c.codici.empty()) << c.what;
        // The text after the check is evaluated only if the check fails, that is when there is an
        // error to read.
        EXPECT_FALSE(ricerca.lastError()) << c.what << ": " << ricerca.lastError()->what();
        EXPECT_EQ(trovati(), c.codici) << c.what;
    }
    EXPECT_TRUE(box.calls().empty());
    EXPECT_EQ(platform::uiServices().pointer(), platform::POINTER_DEFAULT);
}

// A synchronisation holding a company database longer than SQLite's busy
// time-out: the search waits for it, with the wait shown, and finds.
TEST_F(CSearchClientTest, ASearchWaitsForADatabaseLockedLongerThanTheBusyTimeOut) {
    kaldu::test::RecordingWaitNotice notice;
    platform::ScopedWaitNotice scopedNotice(notice);
    for (const bool tutte : {false, true}) {
        SCOPED_TRACE(tutte);
        notice = {};
        ricerca.TutteAziende = tutte;
        ricerca.RagioneSociale = "a";
        {
            // The lock is on company 01 only, so in the second round one of the two companies
            // searched is blocked. It ends with the inner block, before the rows are read.
            kaldu::test::DatabaseBloccato sincronizzazione(platform::resolvePath(dbAzienda("01")),
                                                           std::chrono::milliseconds(6500));
            ASSERT_FALSE(sincronizzazione.failed());
            EXPECT_TRUE(ricerca.SEARCH()) << (ricerca.lastError() ? ricerca.lastError()->what() : "");
        }
        EXPECT_FALSE(notice.texts.empty());
        // The notice ends exactly once in a round, so it neither stays up nor is shown again for
        // the other company.
        EXPECT_EQ(notice.ended.size(), 1u);
        EXPECT_FALSE(trovati().empty());
    }
}

TEST_F(CSearchClientTest, NamesMatchAccentedLettersWhateverTheirCase) {
    auto db = storage::Database::open(platform::resolvePath(dbAzienda("01")));
    db->execute("INSERT INTO Clienti (cliente, ragione_sociale1, Mastro) VALUES ('010000011', 'CITTÀ DI "
                "PRATO', '03')");
    // SQLite's built-in LIKE folds the case of ASCII letters only, so finding "CITTÀ" by "città"
    // needs a comparison that knows accented letters.
    ricerca.RagioneSociale = "città";
    ricerca.Initial = true;
    EXPECT_TRUE(ricerca.SEARCH());
    EXPECT_EQ(trovati(), (std::vector<std::string>{"010000011"}));
    ricerca.RagioneSociale = "citta";  // an unaccented letter is another letter
    EXPECT_FALSE(ricerca.SEARCH());
}

// An Italian user looks for "Àrte" among the A names: names are ordered
// with case and accents folded, in one company and merged over all.
TEST_F(CSearchClientTest, AccentedCapitalsSortWithTheirLetter) {
    // Mastro 09 belongs to none of the fixture's customers, so the search below sees these rows
    // alone.
    const auto aggiungi = [&](const std::string& codice, const char* cliente, const char* nome) {
        auto db = storage::Database::open(platform::resolvePath(dbAzienda(codice)));
        db->execute("INSERT INTO Clienti (cliente, ragione_sociale1, ragione_sociale2, Mastro) VALUES (?, ?, "
                    "'', '09')",
                    {Value(cliente), Value(nome)});
    };
    aggiungi("01", "010000021", "zeta");
    aggiungi("01", "010000022", "Àrte");
    aggiungi("01", "010000023", "Basso");
    aggiungi("01", "010000024", "arco");
    aggiungi("02", "010000031", "Èrba");
    aggiungi("02", "010000032", "BETA");
    ricerca.mastro = "09";
    ASSERT_TRUE(ricerca.SEARCH());
    // The order is arco, Àrte, Basso, zeta. Comparing bytes would put Basso first and Àrte last.
    EXPECT_EQ(trovati(), (std::vector<std::string>{"010000024", "010000022", "010000023", "010000021"}));

    ricerca.TutteAziende = true;
    ASSERT_TRUE(ricerca.SEARCH());
    // The rows of the two files interleave: BETA and Èrba of company 02 stand between Basso and
    // zeta of company 01.
    EXPECT_EQ(trovati(true), (std::vector<std::string>{"01:010000024", "01:010000022", "01:010000023",
                                                       "02:010000032", "02:010000031", "01:010000021"}));
    // Sorting folds accents although matching does not, and a ligature becomes two letters.
    EXPECT_EQ(ChiaveNome("Àrte ÈÉ ç Œuvre"), "arte ee c oeuvre");
}

// Rows are read as the result is walked; a walk that ends, or a result
// closed half-way, leaves the company databases free for other writers.
TEST_F(CSearchClientTest, AnEndedOrClosedResultLeavesTheDatabasesWritable) {
    // Writes through a connection of its own, so it would fail if the search still held a read
    // lock on the file.
    const auto scrivi = [&](const char* cliente) {
        auto db = storage::Database::open(platform::resolvePath(dbAzienda("01")));
        db->execute(
            "INSERT INTO Clienti (cliente, ragione_sociale1, ragione_sociale2) VALUES (?, 'NUOVO', '')",
            {Value(cliente)});
    };
    ricerca.TutteAziende = true;
    ricerca.RagioneSociale = "a";
    ASSERT_TRUE(ricerca.SEARCH());
    // One step forward leaves the reading under way when the result is closed.
    ricerca.SearchResult->moveNext();
    ricerca.SearchResult->close();
    EXPECT_TRUE(ricerca.SearchResult->eof());
    scrivi("010000091");

    ASSERT_TRUE(ricerca.SEARCH());
    // Six are the fixture's own customers, whose names all contain an "a". The row just written is
    // called NUOVO and does not match.
    EXPECT_EQ(trovati().size(), 6u);
    scrivi("010000092");
}

TEST_F(CSearchClientTest, ColumnsOfTheOneCompanySearch) {
    ricerca.Keyrag = " ross ";
    ricerca.mastro = " 01 ";
    ricerca.Linea = " L1";
    ricerca.SotConto = "0001 ";
    ricerca.RagioneSociale = " tessile";
    ASSERT_TRUE(ricerca.SEARCH());
    // SEARCH writes the trimmed criteria back to the object, so the caller sees the values that
    // were used.
    EXPECT_EQ(ricerca.Keyrag, "ross");
    EXPECT_EQ(ricerca.mastro, "01");
    EXPECT_EQ(ricerca.Linea, "L1");
    EXPECT_EQ(ricerca.SotConto, "0001");
    EXPECT_EQ(ricerca.RagioneSociale, "tessile");
    auto& rs = *ricerca.SearchResult;
    std::vector<std::string> nomi;
    for (int i = 0; i < rs.fieldCount(); ++i)
        nomi.push_back(rs.fieldName(i));
    EXPECT_EQ(nomi, (std::vector<std::string>{"serial", "Codice", "_", "Ragione Sociale", "Classe", "Citta",
                                              "Nazione", "Indirizzo", "azienda", "codiceazienda", "Keyrag"}));
    // Field names are found without regard to case, as the differing spellings below show.
    EXPECT_EQ(rs.field("SERIAL").toInt(), 1);
    EXPECT_EQ(rs.field("_").toText(), "ABBIGL");
    // The two name columns are joined by a blank, which stays at the end when the second one is
    // empty.
    EXPECT_EQ(rs.field("ragione sociale").toText(), "TESSILE BIANCHI ");
    EXPECT_EQ(rs.field("Classe").toText(), "A1");
    EXPECT_EQ(rs.field("citta").toText(), "PRATO");
    // Street and town share one column, split by a carriage return without a line feed.
    EXPECT_EQ(rs.field("Indirizzo").toText(), "VIA ROMA 1\r59100 PRATO");
    EXPECT_EQ(rs.field("Azienda").toText(), "TESSITURA ROSSI");
    EXPECT_EQ(rs.field("CodiceAzienda").toText(), "01");
    EXPECT_EQ(rs.field("keyrag").toText(), "ROSS");
    expectError(errnum::NoSuchField, [&] { rs.field("Fatturato"); });
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    // Past the last row reading a field raises an error even by index; it does not give an empty
    // value.
    expectError(errnum::NoCurrentRecord, [&] { rs.field(0); });
}

TEST_F(CSearchClientTest, FirmAndEventRulesChooseTheColumns) {
    // These changes come before the first SEARCH, since companies and event are loaded once and
    // then kept by the application object.
    sql("UPDATE Manifestazioni SET ClientiDiversi = 1");
    sql("UPDATE Aziende SET RagioneSociale = 'Belcris Tessuti' WHERE Azienda = '01'");
    azienda("03", "Manifatture Torvendi Spa");
    root_.makeFolder(std::string(kCartellaDati) + "\\Azienda03");
    // Company 03 holds the same customers as 01 but takes no part in the event, so the search over
    // all companies finds ROSS in 01 only.
    databaseAzienda("03", kClienti01);
    core::G().AziendaSelezionata = "03";
    ricerca.DatabaseName = dbAzienda("03");
    ricerca.Keyrag = "ROSS";
    ASSERT_TRUE(ricerca.SEARCH());
    auto& rs = *ricerca.SearchResult;
    EXPECT_EQ(rs.field("_").toText(), "L1 ABBIGL");
    // For this firm the bank is added to the name, without the blank that ends its stored value.
    EXPECT_EQ(rs.field("Ragione Sociale").toText(), "TESSILE BIANCHI  BANCA DUE");
    EXPECT_EQ(rs.field("Fatturato").toText(), "1000");
    // Fatturato takes the place of Classe; a result has one or the other.
    expectError(errnum::NoSuchField, [&] { rs.field("Classe"); });

    // Over all companies: the name never carries the bank, Fatturato still
    // follows the selected company, "_" the event, and there is no Keyrag.
    ricerca.TutteAziende = true;
    ASSERT_TRUE(ricerca.SEARCH());
    auto& tutte = *ricerca.SearchResult;
    EXPECT_EQ(tutte.field("codiceazienda").toText(), "01");
    EXPECT_EQ(tutte.field("_").toText(), "L1 ABBIGL");
    EXPECT_EQ(tutte.field("Ragione Sociale").toText(), "TESSILE BIANCHI ");
    EXPECT_EQ(tutte.field("Fatturato").toText(), "1000");
    expectError(errnum::NoSuchField, [&] { tutte.field("Keyrag"); });
    ricerca.TutteAziende = false;

    // The selected company's name loses its quote in column azienda.
    core::G().AziendaSelezionata = "02";
    ricerca.DatabaseName = dbAzienda("02");
    ricerca.Keyrag = "AAAA";
    ASSERT_TRUE(ricerca.SEARCH());
    // The quote is replaced by a blank, not just dropped.
    EXPECT_EQ(ricerca.SearchResult->field("azienda").toText(), "L ALBA SPA");
}

TEST_F(CSearchClientTest, AllCompaniesOfTheEventMergedByName) {
    ricerca.TutteAziende = true;
    // Both companies have a customer with code IP1, so each gives one row, ALFA before TESSILE.
    ricerca.codiceIPOD = "IP1";
    ASSERT_TRUE(ricerca.SEARCH());
    EXPECT_EQ(trovati(true), (std::vector<std::string>{"02:010000009", "01:010000001"}));

    // Left in place, the mobile code would still narrow the next search to two rows.
    ricerca.codiceIPOD.clear();
    ricerca.RagioneSociale = "a";
    ASSERT_TRUE(ricerca.SEARCH());
    auto& rs = *ricerca.SearchResult;
    // Checked before trovati, which needs the result still standing on its first row.
    expectError(errnum::NoSuchField, [&] { rs.fieldIndex("Keyrag"); });
    EXPECT_EQ(rs.field("azienda").toText(), "L ALBA SPA");
    // Every customer of both companies once, by name without regard to case.
    EXPECT_EQ(trovati(true), (std::vector<std::string>{"02:010000009", "01:020000003", "01:010000002",
                                                       "02:010000010", "01:010000001", "01:020000004"}));
}

TEST_F(CSearchClientTest, FailureIsToldApartFromNoCustomerFound) {
    ricerca.Keyrag = "NOBODY";
    EXPECT_FALSE(ricerca.SEARCH());
    EXPECT_FALSE(ricerca.lastError());
    // Finding nobody still gives a result, already at its end; a failure gives none and sets
    // lastError.
    ASSERT_TRUE(ricerca.SearchResult);
    EXPECT_TRUE(ricerca.SearchResult->eof());

    struct Case {
        const char* what;
        // Spoils one thing in a search that would otherwise find ROSS. It runs last, so its values
        // replace the valid ones.
        std::function<void(CSearchClient&)> guasta;
        int error;
    } cases[] = {
        {"missing database", [](CSearchClient& s) { s.DatabaseName = dbAzienda("07"); },
         errnum::CannotFindFile},
        {"invalid filter", [](CSearchClient& s) { s.SqlFilter = "cliente ==== 3"; }, errnum::SqlError},
        {"selected company not configured", [](CSearchClient&) { core::G().AziendaSelezionata = "09"; },
         errnum::InvalidProcedureCall},
        {"event company not configured",
         [this](CSearchClient& s) {
             s.TutteAziende = true;
             // Company 09 takes part in the event but has no row in Aziende.
             partecipa("09", "L1");
         },
         errnum::InvalidProcedureCall},
        {"all companies through a database that does not open",
         [](CSearchClient& s) {
             s.TutteAziende = true;
             // The file in DatabaseName has to open even when the companies come from the event.
             s.DatabaseName = dbAzienda("07");
         },
         errnum::CannotFindFile},
        {"event company without database",
         [this](CSearchClient& s) {
             s.TutteAziende = true;
             // Company 04 is configured and takes part, but no file is created for it.
             azienda("04", "SENZA ARCHIVIO");
             partecipa("04", "L1");
         },
         errnum::CannotFindFile},
    };
    for (const auto& c : cases) {
        core::ResetGlobals();  // the next search loads companies and event again
        core::G().ModalitaSilenziosa = true;
        core::G().PercorsoApplicazione = kCartellaDati;
        // The reset cleared the selection, and an earlier case had set it to the unknown 09.
        core::G().AziendaSelezionata = "01";
        ricerca = CSearchClient{};
        ricerca.DatabaseName = dbAzienda("01");
        ricerca.Keyrag = "ROSS";
        c.guasta(ricerca);
        EXPECT_FALSE(ricerca.SEARCH()) << c.what;
        ASSERT_TRUE(ricerca.lastError()) << c.what;
        EXPECT_EQ(ricerca.lastError()->number(), c.error) << c.what << ": " << ricerca.lastError()->what();
        EXPECT_FALSE(ricerca.SearchResult) << c.what;
        // These rows would outlive the reset of the globals and make the later cases fail for the
        // wrong reason. Company 09 was never added to Aziende, so only 04 is removed there.
        sql("DELETE FROM AziendePerManifestazione WHERE Azienda IN ('04', '09')");
        sql("DELETE FROM Aziende WHERE Azienda = '04'");
    }
}

TEST_F(CSearchClientTest, MissingDatabaseNameOrCriterionShowsItsBox) {
    ricerca.SqlFilter = "1 = 1";  // not a criterion by itself
    EXPECT_FALSE(ricerca.SEARCH());
    EXPECT_TRUE(box.calls().empty());  // no-user mode: no box
    // The missing criterion is recorded as an error even when no box is shown.
    ASSERT_TRUE(ricerca.lastError());

    core::G().ModalitaSilenziosa = false;
    EXPECT_FALSE(ricerca.SEARCH());
    ASSERT_EQ(box.calls().size(), 1u);
    EXPECT_EQ(box.calls()[0].text, "Indicare Almeno un parametro di ricerca!!");
    EXPECT_EQ(box.calls()[0].style, 4096);

    core::G().ModalitaSilenziosa = true;
    // A name of blanks counts as missing although the criterion is now valid. The calls add up, so
    // this box is the second.
    ricerca.DatabaseName = "  ";
    ricerca.Keyrag = "ROSS";
    EXPECT_FALSE(ricerca.SEARCH());  // shown in every mode
    ASSERT_EQ(box.calls().size(), 2u);
    EXPECT_EQ(box.calls()[1].text, "Property DataBaseName ????");
    EXPECT_EQ(box.calls()[1].style, 4096);
}

}  // namespace
}  // namespace kaldu::model::test

// The sales areas: codes in reading order for one collection, one code per
// grouping, currency and unit across several collections; each collection
// read once; more codes than three digits hold, or headers that cannot be
// read, refused with the old rows kept; nothing done in an installation of
// several companies.
#include "TerminalFixture.h"
#include "core/Globals.h"
#include "platform/Files.h"
#include "storage/Transaction.h"
#include "terminal/NumeraAree.h"
#include "terminal/Terminale.h"
#include "tests/support/BloccoAltroProcesso.h"

namespace kaldu::terminal::test {
namespace {

class AreeDiVenditaTest : public TerminalTest {
protected:
    void SetUp() override {
        TerminalTest::SetUp();
        db("01").execute(
            "INSERT INTO testata_listini (cod_list, raggr, divisa, um, scelta_coll, desc_raggr) VALUES "
            "('A23', 'ITA', 'EUR', 'MT', 'scelta', ' Italia euro mt'), "
            "('A23', 'EXP', 'USD', 'YD', NULL, 'Export'), "
            "('B11', 'ITA', 'EUR', 'MT', 's2', 'Italia')");
        avvia();
        core::G().AziendaSelezionata = "01";
        core::G().DatabaseCorrente = aziende_.at("01");
    }
    std::string aree() {
        return righe(
            "SELECT Azienda, Codice, Collezione, Raggr, Divisa, Um, Descrizione, Descr_Raggr, Scelta_coll "
            "FROM AreeDiVendita ORDER BY Codice, Collezione, Raggr");
    }
};

TEST_F(AreeDiVenditaTest, SeveralCollectionsShareOneCodePerGroupingCurrencyAndUnit) {
    const Esito e = CreaAreeDiVendita();
    EXPECT_TRUE(e.ok) << (e.errori.empty() ? "" : e.errori[0]);
    EXPECT_EQ(aree(), "01|001|A23|EXP|USD|YD|Export|Export|<null>;"
                      "01|002|A23|ITA|EUR|MT|Italia euro| Italia euro mt|scelta;"
                      "01|002|B11|ITA|EUR|MT|Italia|Italia|s2");
    // The database was made at the data folder, and the caller's database stays open.
    EXPECT_TRUE(platform::FileExists(std::string(kCartellaDati) + "\\terminal.mdb"));
    EXPECT_TRUE(core::G().DatabaseCorrente->isOpen());
    EXPECT_FALSE(core::G().DatabaseTerminale);
}

TEST_F(AreeDiVenditaTest, OneCollectionNamedTwiceIsReadOnceAndKeepsItsReadingCodes) {
    config_->execute("DELETE FROM AziendePerManifestazione");
    partecipa("01", "A23");
    config_->execute("INSERT INTO AziendePerManifestazione (Manifestazione, Azienda, Linea, Collezione, "
                     "DescrizioneCollezione) VALUES (1, '01', 'L2', ' a23 ', '')");
    model::RinnovaApplicazione();
    core::G().DatabaseCorrente = aziende_.at("01");
    EXPECT_TRUE(CreaAreeDiVendita().ok);
    EXPECT_EQ(righe("SELECT Codice, Collezione FROM AreeDiVendita ORDER BY Codice"), "001|A23;002|A23");
}

TEST_F(AreeDiVenditaTest, ABlankFirstGroupTakesCodeZero) {
    db("01").execute("INSERT INTO testata_listini (cod_list, raggr, divisa, um) VALUES ('B11', '', '', '')");
    EXPECT_TRUE(CreaAreeDiVendita().ok);
    EXPECT_EQ(righe("SELECT Codice, Collezione, Raggr FROM AreeDiVendita ORDER BY Codice, Collezione"),
              "000|B11|;001|A23|EXP;002|A23|ITA;002|B11|ITA");
}

TEST_F(AreeDiVenditaTest, AListCodeStoredWithItsHostPaddingIsFound) {
    db("01").execute("UPDATE testata_listini SET cod_list = 'B11  ' WHERE cod_list = 'B11'");
    EXPECT_TRUE(CreaAreeDiVendita().ok);
    EXPECT_EQ(righe("SELECT Codice, Collezione FROM AreeDiVendita ORDER BY Codice, Collezione"),
              "001|A23;002|A23;002|B11  ");
}

// Areas made from the headers that could be read would drop those of the
// collections that could not: the stored areas stay, and the reason is
// reported.
TEST_F(AreeDiVenditaTest, HeadersThatCannotBeReadKeepTheOldAreas) {
    EXPECT_TRUE(CreaAreeDiVendita().ok);
    const std::string prima = aree();
    db("01").execute("ALTER TABLE testata_listini RENAME TO altre_testate");
    const Esito e = CreaAreeDiVendita();
    EXPECT_FALSE(e.ok);
    ASSERT_FALSE(e.errori.empty());
    EXPECT_NE(e.errori[0].find("collection A23: headers not read"), std::string::npos) << e.errori[0];
    EXPECT_NE(e.errori.back().find("old ones kept"), std::string::npos) << e.errori.back();
    EXPECT_EQ(aree(), prima);
}

TEST_F(AreeDiVenditaTest, MoreCodesThanThreeDigitsAreRefusedAndTheOldAreasStay) {
    EXPECT_TRUE(CreaAreeDiVendita().ok);
    const std::string prima = aree();
    auto ins = db("01").prepare(
        "INSERT INTO testata_listini (cod_list, raggr, divisa, um) VALUES ('B11', ?1, 'EUR', 'MT')");
    storage::Transaction t(db("01"));
    for (int i = 0; i < 1000; ++i) {
        ins.bind(1, storage::Value("R" + std::to_string(1000 + i)));
        ins.execute();
    }
    t.commit();
    const Esito e = CreaAreeDiVendita();
    EXPECT_FALSE(e.ok);
    ASSERT_EQ(box_.calls().size(), 1u);
    EXPECT_NE(box_.calls()[0].text.find("999"), std::string::npos);
    EXPECT_EQ(aree(), prima);
}

// A blank collection code is a second collection: the rows are regrouped,
// which gives a blank first group "000".
TEST_F(AreeDiVenditaTest, ABlankCollectionCountsForTheRegrouping) {
    config_->execute("DELETE FROM AziendePerManifestazione");
    partecipa("01", "A23");
    partecipa("01", "   ");
    db("01").execute("INSERT INTO testata_listini (cod_list, raggr, divisa, um) VALUES ('A23', '', '', ''), "
                     "('', 'BLK', 'EUR', 'MT')");
    model::RinnovaApplicazione();
    core::G().DatabaseCorrente = aziende_.at("01");
    EXPECT_TRUE(CreaAreeDiVendita().ok);
    EXPECT_EQ(righe("SELECT Codice, Collezione, Raggr FROM AreeDiVendita ORDER BY Codice"),
              "000|A23|;001|A23|EXP;002|A23|ITA");
}

// The limit is on the codes given: 1,202 rows of two collections in 602
// groups fit, 1,002 groups do not (the old areas stay).
TEST_F(AreeDiVenditaTest, TheLimitCountsTheCodesAfterTheRegrouping) {
    auto aggiungi = [&](const char* collezione, int primo, int quanti) {
        auto ins = db("01").prepare(
            "INSERT INTO testata_listini (cod_list, raggr, divisa, um) VALUES (?1, ?2, 'EUR', 'MT')");
        storage::Transaction t(db("01"));
        for (int i = primo; i < primo + quanti; ++i) {
            ins.bind(1, storage::Value(collezione));
            ins.bind(2, storage::Value("R" + std::to_string(1000 + i)));
            ins.execute();
        }
        t.commit();
    };
    aggiungi("A23", 0, 600);
    aggiungi("B11", 0, 600);
    const Esito e = CreaAreeDiVendita();
    EXPECT_TRUE(e.ok) << (e.errori.empty() ? "" : e.errori[0]);
    EXPECT_EQ(righe("SELECT count(*), count(DISTINCT Codice), max(Codice) FROM AreeDiVendita"),
              "1203|602|602");

    const std::string prima = aree();
    aggiungi("B11", 600, 400);
    EXPECT_FALSE(CreaAreeDiVendita().ok);
    ASSERT_EQ(box_.calls().size(), 1u);
    EXPECT_NE(box_.calls()[0].text.find("999"), std::string::npos);
    EXPECT_EQ(aree(), prima);
}

// One area is the rows of one grouping, currency and unit once blanks are
// removed, letter case counting, however the rows interleave with others
// in the columns' own case-blind order.
TEST_F(AreeDiVenditaTest, TheNumberingKeepsTheRowsOfOneAreaTogether) {
    const struct {
        const char* nome;
        const char* righe;   // Collezione, Raggr, Divisa of each row (Um 'MT')
        const char* codici;  // Collezione|Codice in collection order
    } casi[] = {
        {"letter case", "('A', 'ITA', 'EUR'), ('B', 'ita', 'EUR'), ('C', 'ITA', 'EUR')", "A|001;B|002;C|001"},
        {"trailing blanks around another currency",
         "('A', 'ITA', 'EUR'), ('B', 'ITA', 'USD'), ('C', 'ITA    ', 'EUR')", "A|001;B|002;C|001"},
        {"leading blanks", "('A', ' ITA', 'EUR  '), ('B', ' ITB', 'EUR'), ('C', 'ITA', 'EUR')",
         "A|001;B|002;C|001"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        auto db = ApriTerminale();
        db->execute("DELETE FROM AreeDiVendita");
        db->execute(std::string("INSERT INTO AreeDiVendita (Collezione, Raggr, Divisa) VALUES ") + c.righe);
        db->execute("UPDATE AreeDiVendita SET Um = 'MT'");
        EXPECT_EQ(NumeraAree(*db, false), 2);
        EXPECT_EQ(righe("SELECT Collezione, Codice FROM AreeDiVendita ORDER BY Collezione"), c.codici);
    }
}

TEST_F(AreeDiVenditaTest, ALockedTerminalDatabaseIsWaitedFor) {
    ApriTerminale();  // made before another station takes it
    {
        kaldu::test::BloccoAltroProcesso blocco(host("terminal.mdb"), std::chrono::milliseconds(6500));
        const Esito e = CreaAreeDiVendita();
        EXPECT_TRUE(e.ok) << (e.errori.empty() ? "" : e.errori[0]);
    }
    EXPECT_EQ(righe("SELECT count(DISTINCT Codice), count(*) FROM AreeDiVendita"), "2|3");
}

TEST_F(AreeDiVenditaTest, SeveralCompaniesChangeNothing) {
    EXPECT_TRUE(CreaAreeDiVendita().ok);
    const std::string prima = aree();
    db("01").execute("DELETE FROM testata_listini");
    shell_.numeroAziende = 2;
    const Esito e = CreaAreeDiVendita();
    EXPECT_FALSE(e.eseguito);
    EXPECT_EQ(aree(), prima);
}

}  // namespace
}  // namespace kaldu::terminal::test

// The seven checks of imported data, each on a small seed, and the
// placeholder prices of the last one. Codes carry the host's trailing
// blanks and differ in case between tables, as imported data does.
#include "core/Globals.h"
#include "hostfiles/ControlliDati.h"
#include "storage/Transaction.h"
#include "tests/hostfiles/ControlliFixture.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace kaldu::hostfiles::test {
namespace {

struct Caso {
    const char* nome;
    int controllo;
    std::function<void(ControlliTest&)> semina;
    const char* righe;  // the rows of TestoSql's query after the check
};

class ControlliDatiTest : public ControlliTest {
public:
    using ControlliTest::articolo;
    using ControlliTest::db;
    using ControlliTest::partecipa;
    using ControlliTest::prezzo;
    using ControlliTest::testata;
};

void clienti(ControlliTest& t, const char* valori) {
    static_cast<ControlliDatiTest&>(t).db().execute(
        std::string("INSERT INTO clienti (cliente, ragione_sociale1, area_vend, div_abi) VALUES ") + valori);
}

const Caso kCasi[] = {
    {"aree di vendita", 0,
     [](ControlliTest& t) {
         auto& c = static_cast<ControlliDatiTest&>(t);
         c.testata("C1   ", "EX     ", "USD  ", "MT", "0001");
         // no header of IT: listed by both statements; blank area: never;
         // area "ex" found whatever its spelling, currency blank: never;
         // area found without its currency: by the second statement.
         clienti(t, "('C001', 'ROSSI', 'IT     ', 'EUR  '), ('C002', 'BIANCHI', '       ', 'EUR  '), "
                    "('C003', 'VERDI', 'ex', '     '), ('C004', 'NERI', 'EX     ', 'EUR  '), "
                    "('C005', 'GIALLI', 'EX', 'usd')");
     },
     "C001|ROSSI|IT     |EUR  ;C001|ROSSI|IT     |EUR  ;C004|NERI|EX     |EUR  "},
    {"prezzi senza testata", 1,
     [](ControlliTest& t) {
         auto& c = static_cast<ControlliDatiTest&>(t);
         c.testata("C1   ", "IT     ", "EUR  ", "MT", "0001");
         c.articolo("ART10", 10);
         c.articolo("ART11", 11);
         c.prezzo("c1", "it", "eur", "mt", 10, "1,00");            // its header, spelt otherwise
         c.prezzo("C1   ", "DE     ", "EUR  ", "MT", 11, "2,00");  // no header
         c.prezzo("C1   ", "DE     ", "EUR  ", "MT", 12, "3,00");  // no header, no article: left out
     },
     "ART11|11|C1   |DE     |EUR  |MT|1|0|2,00"},
    {"articolo in piu' collezioni", 2,
     [](ControlliTest& t) {
         auto& c = static_cast<ControlliDatiTest&>(t);
         c.partecipa("01 ", "C1");
         c.partecipa("01", "C2");
         c.partecipa("02", "C3");  // another company's collection
         c.articolo("ART10", 10);
         c.articolo("ART11", 11);
         c.articolo("ART12", 12);
         c.prezzo("C1   ", "IT", "EUR", "MT", 10, "1");
         c.prezzo("C2   ", "IT", "EUR", "MT", 10, "1");
         c.prezzo("C1   ", "IT", "EUR", "MT", 11, "1");  // one collection, two currencies
         c.prezzo("C1", "IT", "USD", "MT", 11, "1");
         c.prezzo("C1   ", "IT", "EUR", "MT", 12, "1");  // the other collection is not in the event
         c.prezzo("C3   ", "IT", "EUR", "MT", 12, "1");
     },
     "C1   |ART10;C2   |ART10"},
    {"articoli non codificati", 3,
     [](ControlliTest& t) {
         auto& c = static_cast<ControlliDatiTest&>(t);
         c.articolo("ART10", 10);
         c.prezzo("C1", "IT", "EUR", "MT", 10, "1");
         c.prezzo("C1", "IT", "EUR", "MT", 77, "1");
         c.prezzo("C2", "IT", "EUR", "MT", 77, "1");
         c.prezzo("C2", "IT", "EUR", "MT", 5, "1");
     },
     "5;77"},
    {"testate senza righe", 4,
     [](ControlliTest& t) {
         auto& c = static_cast<ControlliDatiTest&>(t);
         c.testata("C1   ", "IT     ", "EUR  ", "MT", "0001");
         c.testata("C1   ", "DE     ", "EUR  ", "MT", "0002");
         c.prezzo("c1", "it", "EUR", "mt", 10, "1");
     },
     "C1   |DE     |DE     |EUR  |MT"},
    {"listini mancanti", 5,
     [](ControlliTest& t) {
         auto& c = static_cast<ControlliDatiTest&>(t);
         c.testata("C1   ", "IT     ", "EUR  ", "MT", "0001");
         c.testata("C1   ", "DE     ", "EUR  ", "MT", "0002");
         c.testata("C9   ", "IT     ", "EUR  ", "MT", "0003");
         c.prezzo("C1   ", "it", "eur", "MT", 10, "1");  // priced in IT only
         c.prezzo("C1   ", "IT", "EUR", "MT", 11, "1");
         c.prezzo("C1   ", "DE     ", "EUR  ", "MT", 11, "1");  // in both
     },
     "10|C1   |DE     |EUR  |MT"},
    // One price list spelt with and without its blanks is one pair: the
    // area it misses is listed once.
    {"listini mancanti, un listino in due grafie", 5,
     [](ControlliTest& t) {
         auto& c = static_cast<ControlliDatiTest&>(t);
         c.testata("C1   ", "IT     ", "EUR  ", "MT", "0001");
         c.testata("C1   ", "DE     ", "EUR  ", "MT", "0002");
         c.testata("C1   ", "US     ", "USD  ", "YD", "0003");
         c.prezzo("C1   ", "IT     ", "EUR  ", "MT", 10, "1");
         c.prezzo("C1", "DE", "EUR", "MT", 10, "1");
     },
     "10|C1|US     |USD  |YD"},
    // Spellings that differ in case are two price lists, each matched to its
    // own headers and present only through its own rows.
    {"listini mancanti, maiuscole e minuscole", 5,
     [](ControlliTest& t) {
         auto& c = static_cast<ControlliDatiTest&>(t);
         c.testata("c1   ", "IT     ", "EUR  ", "MT", "0001");
         c.testata("c1   ", "DE     ", "EUR  ", "MT", "0002");
         c.prezzo("C1   ", "DE     ", "EUR  ", "MT", 10, "1");  // another price list
         c.prezzo("c1   ", "IT     ", "EUR  ", "MT", 10, "1");
     },
     "10|c1   |DE     |EUR  |MT"},
    // Leading blanks are trimmed as trailing ones are: one pair, found in
    // both areas its rows hold.
    {"listini mancanti, spazi in testa", 5,
     [](ControlliTest& t) {
         auto& c = static_cast<ControlliDatiTest&>(t);
         c.testata("C1   ", "IT     ", "EUR  ", "MT", "0001");
         c.testata(" C1  ", "DE     ", "EUR  ", "MT", "0002");
         c.testata("C1   ", "US     ", "USD  ", "YD", "0003");
         c.prezzo(" C1  ", "IT     ", "EUR  ", "MT", 10, "1");
         c.prezzo("C1   ", "DE     ", "EUR  ", "MT", 10, "1");
     },
     "10| C1  |US     |USD  |YD"},
    {"articoli senza prezzo", 6,
     [](ControlliTest& t) {
         auto& c = static_cast<ControlliDatiTest&>(t);
         c.articolo("ART10", 10);
         c.articolo("ART99", 99);
         c.prezzo("C1", "IT", "EUR", "MT", 10, "1");
     },
     "ART99|DESCR|99"},
};

TEST_F(ControlliDatiTest, EachCheckBuildsItsRows) {
    for (const auto& caso : kCasi) {
        SCOPED_TRACE(caso.nome);
        for (const char* t : {"clienti", "testata_listini", "articoli_in_listino", "articoli"})
            db().execute(std::string("DELETE FROM ") + t);
        config_->execute("DELETE FROM AziendePerManifestazione");
        core::G().ApplicazioneGlobale.reset();  // participations are read again
        caso.semina(*this);
        const auto esito = EseguiControllo(caso.controllo);
        ASSERT_TRUE(esito.eseguito) << esito.errore;
        EXPECT_EQ(righe(core::G().TestoSql), caso.righe);
        EXPECT_EQ(esito.righe,
                  std::int64_t(std::count(caso.righe, caso.righe + std::strlen(caso.righe), ';') + 1));
    }
}

TEST_F(ControlliDatiTest, ACleanDatabaseHasNoRowsAndTheTableGoesOnRequest) {
    for (int i = 0; i < 7; ++i) {
        const auto esito = EseguiControllo(i);
        EXPECT_TRUE(esito.eseguito) << i << ": " << esito.errore;
        EXPECT_EQ(esito.righe, 0) << i;
    }
    EXPECT_TRUE(db().tableExists("TMP_AC"));
    EXPECT_EQ(EliminaTabellaControlli(), "");
    EXPECT_FALSE(db().tableExists("TMP_AC"));
    EXPECT_EQ(EliminaTabellaControlli(), "");  // nothing left to drop is no error
}

TEST_F(ControlliDatiTest, ACheckThatCannotRunSaysSo) {
    core::G().AziendaSelezionata = "07";  // no company database
    auto esito = EseguiControllo(1);
    EXPECT_FALSE(esito.eseguito);
    EXPECT_NE(esito.errore, "");

    core::G().AziendaSelezionata = "01";
    db().execute("DROP TABLE articoli");  // the statement cannot be built
    esito = EseguiControllo(1);
    EXPECT_FALSE(esito.eseguito);
    EXPECT_NE(esito.errore, "");

    core::G().AziendaSelezionata = "../x";  // never a folder name
    EXPECT_FALSE(EseguiControllo(0).eseguito);
}

TEST_F(ControlliDatiTest, AFailedRebuildKeepsThePreviousTable) {
    articolo("ART99", 99);
    ASSERT_TRUE(EseguiControllo(6).eseguito);
    db().execute("DROP TABLE articoli_in_listino");
    EXPECT_FALSE(EseguiControllo(6).eseguito);
    EXPECT_EQ(righe("SELECT serial FROM TMP_AC"), "99");
}

class PrezziFittiziTest : public ControlliTest {};

TEST_F(PrezziFittiziTest, EachHeaderOfTheCompanysCollectionsGetsAPlaceholder) {
    partecipa("01", "C1");
    partecipa("02", "C2");  // another company's collection
    testata("C1   ", "IT     ", "EUR  ", "MT", "X");
    testata("c1", "DE     ", "CHF  ", "YD", "Y");
    testata("C2   ", "IT     ", "EUR  ", "MT", "Z");
    articolo("ART99", 99);
    ASSERT_TRUE(EseguiControllo(6).eseguito);

    auto esito = AssegnaPrezzoFittizio({"99"});
    EXPECT_TRUE(esito.errori.empty());
    EXPECT_EQ(esito.aggiunti, 2);
    const char* attese = "C1   |IT     |EUR  |MT|99| | | |X|0,00;c1|DE     |CHF  |YD|99| | | |Y|0,00";
    const char* query = "SELECT cod_list, raggr, divisa, um, serial, tipo_colore, codi_costo, des_costo, "
                        "codice, prezzo FROM articoli_in_listino ORDER BY codice";
    EXPECT_EQ(righe(query), attese);

    // A second run finds the article priced: skipped and counted, not
    // stored twice.
    esito = AssegnaPrezzoFittizio({"99"});
    EXPECT_EQ(esito.aggiunti, 0);
    EXPECT_EQ(esito.saltati, 1);
    EXPECT_EQ(righe(query), attese);

    ASSERT_TRUE(EseguiControllo(6).eseguito);
    EXPECT_EQ(EseguiControllo(6).righe, 0);
}

TEST_F(PrezziFittiziTest, CollectionsMatchAsWholeCodes) {
    partecipa("01", "AB123");
    testata("AB1  ", "IT", "EUR", "MT", "0001");  // inside "AB123", yet another list
    testata("AB123", "IT", "EUR", "MT", "0002");
    articolo("ART5", 5);
    const auto esito = AssegnaPrezzoFittizio({"5", "not a number"});
    EXPECT_EQ(esito.aggiunti, 1);
    EXPECT_EQ(esito.rifiutati, 1);
    EXPECT_EQ(righe("SELECT cod_list, serial FROM articoli_in_listino"), "AB123|5");
}

TEST_F(PrezziFittiziTest, NothingToDoWritesNothing) {
    partecipa("01", "C1");
    testata("C1", "IT", "EUR", "MT", "0001");
    EXPECT_EQ(AssegnaPrezzoFittizio({}).aggiunti, 0);
    core::G().AziendaSelezionata = "02";  // no collection in the event
    EXPECT_EQ(AssegnaPrezzoFittizio({"5"}).aggiunti, 0);
    EXPECT_EQ(righe("SELECT COUNT(*) FROM articoli_in_listino"), "0");
}

// The answer to the question can come long after the list was read; an
// import that lands meanwhile prices the articles, and "Yes" must then
// leave them alone: only what check 6 would still list gets a placeholder.
TEST_F(PrezziFittiziTest, ArticlesPricedSinceTheCheckAreSkipped) {
    partecipa("01", "C1");
    testata("C1   ", "IT     ", "EUR  ", "MT", "X");
    testata("C1   ", "DE     ", "EUR  ", "MT", "Y");
    for (int s : {5, 6, 7, 8})
        articolo("ART" + std::to_string(s), s);
    ASSERT_TRUE(EseguiControllo(6).eseguito);
    std::vector<std::string> seriali;
    for (const auto& r : LeggiRisultatoControllo().righe)
        seriali.push_back(r.at(2));
    ASSERT_EQ(seriali, (std::vector<std::string>{"5", "6", "7", "8"}));

    {  // the import, on a connection of its own
        auto importa = storage::Database::open(percorsoAzienda("01"));
        storage::Transaction t(*importa);
        importa->execute(
            "INSERT INTO articoli_in_listino (cod_list, raggr, divisa, um, serial, tipo_colore, "
            "codi_costo, prezzo, codice) VALUES ('C1   ', 'IT     ', 'EUR  ', 'MT', 5, '1', '0', "
            "'12,50', 'X'), ('C1   ', 'DE     ', 'EUR  ', 'MT', 6, '1', '0', '9,00', 'Y')");
        importa->execute("DELETE FROM articoli WHERE serial = 8");
        t.commit();
    }

    const auto esito = AssegnaPrezzoFittizio(seriali);
    EXPECT_TRUE(esito.riuscito);
    EXPECT_EQ(esito.aggiunti, 2);
    EXPECT_EQ(esito.saltati, 3);
    EXPECT_EQ(righe("SELECT serial, codice, prezzo FROM articoli_in_listino ORDER BY serial, codice"),
              "5|X|12,50;6|Y|9,00;7|X|0,00;7|Y|0,00");
}

}  // namespace
}  // namespace kaldu::hostfiles::test

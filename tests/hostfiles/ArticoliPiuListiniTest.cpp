// The articles priced in several collections of the current event: the
// rows found, the marks of "Aggiorna" and of the combo box, the check of
// the marks and the delete.
#include "hostfiles/ArticoliPiuListini.h"
#include "tests/hostfiles/ControlliFixture.h"

namespace kaldu::hostfiles::test {
namespace {

class ArticoliPiuListiniTest : public ControlliTest {
protected:
    void SetUp() override {
        ControlliTest::SetUp();
        partecipa("01", "C1");
        partecipa("01 ", "C2");
        partecipa("02", "C1");
        articolo("ART10", 10);
        prezzo("C1   ", "IT     ", "EUR  ", "MT", 10, "12,50");
        prezzo("C2   ", "IT     ", "EUR  ", "MT", 10, "11,00");
        prezzo("C9   ", "IT     ", "EUR  ", "MT", 10, "9,00");   // not in the event
        prezzo("C1   ", "IT     ", "USD  ", "MT", 10, "13,00");  // another variant, one list only
    }
    static std::string elenco(const ArticoliPiuListini& a) {
        std::string s;
        for (const auto& r : a.righe)
            s += (s.empty() ? "" : ";") + r.azienda() + "|" + r.articolo() + "|" + std::to_string(r.serial) +
                 "|" + r.listino() + "|" + r.prezzo() + "|" + (r.selezionata ? "x" : "-");
        return s;
    }
    std::string prezzi(const std::string& azienda = "01") {
        return righe("SELECT cod_list, divisa, serial FROM articoli_in_listino ORDER BY cod_list, divisa",
                     azienda);
    }
};

TEST_F(ArticoliPiuListiniTest, KeepingOneCollectionDeletesTheOtherPrice) {
    ArticoliPiuListini a;
    a.carica();
    EXPECT_TRUE(a.errori.empty());
    EXPECT_EQ(elenco(a), "01|ART10|10|C1   |12,50|-;01|ART10|10|C2   |11,00|-");
    EXPECT_EQ(a.listini, (std::vector<std::string>{"C1", "C2"}));
    EXPECT_EQ(a.verifica(), VerificaSegni::NessunaSelezionata);

    a.aggiorna({"C1"});
    EXPECT_EQ(elenco(a), "01|ART10|10|C1   |12,50|-;01|ART10|10|C2   |11,00|x");
    EXPECT_EQ(a.verifica(), VerificaSegni::Valida);
    const auto esito = a.cancella();
    EXPECT_TRUE(esito.errori.empty());
    EXPECT_EQ(esito.cancellate, 1);
    EXPECT_EQ(prezzi(), "C1   |EUR  |10;C1   |USD  |10;C9   |EUR  |10");
}

TEST_F(ArticoliPiuListiniTest, MarksAreCheckedPerArticle) {
    articolo("ART20", 20);
    prezzo("C1   ", "IT     ", "EUR  ", "MT", 20, "1");
    prezzo("C2   ", "IT     ", "EUR  ", "MT", 20, "2");
    ArticoliPiuListini a;
    a.carica();
    ASSERT_EQ(a.righe.size(), 4u);
    a.righe[1].selezionata = true;  // ART10 keeps one price, ART20 two
    EXPECT_EQ(a.verifica(), VerificaSegni::PiuPrezziPerArticolo);
    a.righe[2].selezionata = true;
    EXPECT_EQ(a.verifica(), VerificaSegni::Valida);
    a.aggiorna({});  // no list kept: every price of these articles goes
    EXPECT_EQ(a.verifica(), VerificaSegni::Valida);
    a.scegliCollezione(" C2 ");
    EXPECT_EQ(elenco(a), "01|ART10|10|C1   |12,50|x;01|ART10|10|C2   |11,00|-;"
                         "01|ART20|20|C1   |1|x;01|ART20|20|C2   |2|-");
    a.scegliCollezione("");  // no choice: marks stay
    EXPECT_EQ(a.righe[0].selezionata, true);
}

TEST_F(ArticoliPiuListiniTest, ASerialWithoutArticleIsListedAndDeleted) {
    prezzo("C1   ", "IT     ", "EUR  ", "MT", 55, "1");
    prezzo("C2   ", "IT     ", "EUR  ", "MT", 55, "2");
    ArticoliPiuListini a;
    a.carica();
    ASSERT_EQ(a.righe.size(), 4u);
    EXPECT_EQ(a.righe[2].articolo(), "");
    a.aggiorna({"C2"});
    ASSERT_EQ(a.verifica(), VerificaSegni::Valida);
    EXPECT_EQ(a.cancella().cancellate, 2);
    EXPECT_EQ(
        righe(
            "SELECT cod_list, serial FROM articoli_in_listino WHERE cod_list = 'C1   ' AND divisa = 'EUR  '"),
        "");
    EXPECT_EQ(righe("SELECT serial FROM articoli_in_listino WHERE cod_list = 'C2   '"), "10;55");
}

TEST_F(ArticoliPiuListiniTest, CompaniesShareAListItemAndFailAlone) {
    articolo("ART30", 30, "02");
    prezzo("C1", "IT", "EUR", "MT", 30, "1", "02");
    prezzo("c1", "IT", "CHF", "MT", 30, "1", "02");  // one variant per currency: no pair
    ArticoliPiuListini a;
    a.carica();
    EXPECT_EQ(a.righe.size(), 2u);  // company 02 has one collection only
    EXPECT_EQ(a.listini, (std::vector<std::string>{"C1", "C2"}));

    partecipa("02", "C2");
    prezzo("C2", "IT", "EUR", "MT", 30, "3", "02");
    core::G().ApplicazioneGlobale.reset();
    a.carica();
    EXPECT_EQ(elenco(a),
              "01|ART10|10|C1   |12,50|-;01|ART10|10|C2   |11,00|-;02|ART30|30|C1|1|-;02|ART30|30|C2|3|-");
    EXPECT_EQ(a.listini, (std::vector<std::string>{"C1", "C2"}));
    a.aggiorna({"C1"});
    EXPECT_EQ(elenco(a),
              "01|ART10|10|C1   |12,50|-;01|ART10|10|C2   |11,00|x;02|ART30|30|C1|1|-;02|ART30|30|C2|3|x");

    // Company 02's database is gone before the delete: its prices stay,
    // company 01's are deleted, and the failure is reported.
    aziende_.erase("02");
    std::filesystem::remove(percorsoAzienda("02"));
    const auto esito = a.cancella();
    EXPECT_EQ(esito.cancellate, 1);
    ASSERT_EQ(esito.errori.size(), 1u);
    EXPECT_NE(esito.errori[0].find("02"), std::string::npos);

    // and a load that cannot read it says so once.
    a.carica();
    EXPECT_EQ(a.errori.size(), 1u);
    EXPECT_TRUE(a.righe.empty());
}

TEST_F(ArticoliPiuListiniTest, NoCollectionsNoQuery) {
    EXPECT_EQ(QueryArticoliPiuListini(0), "");
    config_->execute("DELETE FROM AziendePerManifestazione");
    ArticoliPiuListini a;
    a.carica();
    EXPECT_TRUE(a.righe.empty());
    EXPECT_TRUE(a.listini.empty());
    EXPECT_EQ(a.verifica(), VerificaSegni::NessunaSelezionata);
}

// Codes that differ only in blanks are one code: the rows of one variant
// stay together whatever rows of other variants sort between their
// spellings, and the marks are checked on the same key.
TEST_F(ArticoliPiuListiniTest, AVariantSpeltWithBlanksIsOneArticle) {
    struct Riga {
        const char *listino, *raggr, *divisa, *um;
    };
    struct Caso {
        const char* nome;
        std::vector<Riga> righe;
        const char* elenco;  // listed rows of serial 40: price list|area|currency
    } casi[] = {
        {"another currency between the spellings of an area",
         {{"C1", "IT", "EUR", "MT"}, {"C1", "IT", "USD", "MT"}, {"C2", "IT     ", "EUR", "MT"}},
         "C1|IT|EUR;C2|IT     |EUR"},
        {"another unit between the spellings of a currency",
         {{"C1", "IT", "EUR", "MT"}, {"C1", "IT", "EUR", "YD"}, {"C2", "IT", "EUR  ", "MT"}},
         "C1|IT|EUR;C2|IT|EUR  "},
        {"another letter case between the spellings of an area",
         {{"C1", "IT", "EUR", "MT"}, {"C2", "it", "EUR", "MT"}, {"C2", "IT ", "EUR", "MT"}},
         "C1|IT|EUR;C2|IT |EUR"},
        {"another currency between a Null area and a blank one",
         {{"C1", "", "EUR", "MT"}, {"C1", "", "USD", "MT"}, {"C2", " ", "EUR", "MT"}},
         "C1||EUR;C2| |EUR"},
    };
    articolo("ART40", 40);
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        db().execute("DELETE FROM articoli_in_listino");
        for (const auto& r : c.righe)
            prezzo(r.listino, r.raggr, r.divisa, r.um, 40, "1");
        db().execute("UPDATE articoli_in_listino SET raggr = NULL WHERE raggr = ''");
        prezzo("C1", "IT", "EUR", "MT", 41, "1");
        prezzo("C2", "IT", "EUR", "MT", 41, "1");
        ArticoliPiuListini a;
        a.carica();
        std::string elenco;
        for (const auto& r : a.righe)
            if (r.serial == 40)
                elenco += (elenco.empty() ? "" : ";") + r.listino() + "|" + r.raggr() + "|" + r.divisa();
        EXPECT_EQ(elenco, c.elenco);
        EXPECT_EQ(a.listini, (std::vector<std::string>{"C1", "C2"}));

        a.aggiorna({"C1"});
        ASSERT_EQ(a.verifica(), VerificaSegni::Valida);
        for (auto& r : a.righe)  // serial 40 keeps both spellings: one article, two prices
            if (r.serial == 40)
                r.selezionata = false;
        EXPECT_EQ(a.verifica(), VerificaSegni::PiuPrezziPerArticolo);
        a.aggiorna({"C1"});
        const auto esito = a.cancella();
        EXPECT_TRUE(esito.errori.empty());
        EXPECT_EQ(esito.cancellate, 2);  // the C2 rows listed, of serials 40 and 41
        EXPECT_EQ(righe("SELECT count(*) FROM articoli_in_listino WHERE serial = 40"),
                  std::to_string(c.righe.size() - 1));
    }
}

}  // namespace
}  // namespace kaldu::hostfiles::test

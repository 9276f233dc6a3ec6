// The price-list overlap check: the same article under the same terms in
// two collections of one company is an overlap, whatever the prices;
// anything else is not, including the first row of a company and the rows
// of two different companies.
#include "TerminalFixture.h"
#include "terminal/Terminale.h"

namespace kaldu::terminal::test {
namespace {

// Runs one test over a table of cases, each pairing an edit of the fixture's databases with the
// expected answer. Unedited, company 01 has serial 000100 under ITA, EUR, MT, colour type 1 and
// cost 0 in both A23 and B11, so each edit either breaks that match or must leave it standing. The
// class is named ahead because the case type takes it by reference while the class needs the case
// type as its parameter.
class SovrapposizioniTest;

struct Caso {
    const char* nome;
    void (*prepara)(SovrapposizioniTest&);
    bool atteso;
};

// The fixture's members are protected; these using-declarations make the two public, since the
// lambdas of the table stand outside the class.
class SovrapposizioniTest : public TerminalTest, public ::testing::WithParamInterface<Caso> {
public:
    using TerminalTest::config_;
    using TerminalTest::db;
};

const Caso kCasi[] = {
    {"same article in A23 and B11, different prices", [](SovrapposizioniTest&) {}, true},
    {"different units",
     [](SovrapposizioniTest& t) {
         t.db("01").execute("UPDATE articoli_in_listino SET um = 'YD' WHERE cod_list = 'B11'");
     },
     false},
    {"different cost codes",
     [](SovrapposizioniTest& t) {
         t.db("01").execute("UPDATE articoli_in_listino SET codi_costo = '9' WHERE cod_list = 'B11'");
     },
     false},
    {"one collection per company",
     [](SovrapposizioniTest& t) {
         // B11's price rows stay in the database: without its participation the collection must
         // not count.
         t.config_->execute("DELETE FROM AziendePerManifestazione WHERE Collezione = 'B11'");
     },
     false},
    {"the same article in two companies",
     [](SovrapposizioniTest& t) {
         // B11 goes first, or company 01 would overlap by itself; C01 then repeats the terms of
         // A23.
         t.db("01").execute("DELETE FROM articoli_in_listino WHERE cod_list = 'B11'");
         t.db("02").execute(
             "INSERT INTO articoli_in_listino (cod_list, raggr, divisa, um, serial, tipo_colore, "
             "codi_costo, prezzo) VALUES ('C01', 'ITA', 'EUR', 'MT', '000100', '1', '0', '1')");
     },
     false},
    {"a first row of serial 0 with blank texts",
     [](SovrapposizioniTest& t) {
         t.db("01").execute("DELETE FROM articoli_in_listino");
         t.db("01").execute(
             "INSERT INTO articoli_in_listino (cod_list, raggr, divisa, um, serial, tipo_colore, "
             "codi_costo) VALUES ('A23', '', '', '', '0', '', '')");
     },
     false},
    {"a company code written without its leading zero",
     [](SovrapposizioniTest& t) {
         // The folder is still Azienda01, so the overlap is found only if '1' leads there.
         t.config_->execute("UPDATE AziendePerManifestazione SET Azienda = '1' WHERE Azienda = '01'");
     },
     true},
    {"two rows in A23 and one in B11",
     [](SovrapposizioniTest& t) {
         // The added row has cost 1 and matches nothing; ordered by collection, it would part the
         // two rows of cost 0 that do overlap.
         t.db("01").execute(
             "INSERT INTO articoli_in_listino (cod_list, raggr, divisa, um, serial, tipo_colore, "
             "codi_costo, prezzo) VALUES ('A23', 'ITA', 'EUR', 'MT', '000100', '1', '1', '2')");
     },
     true},
    {"codes padded to their fields as the price loader stores them",
     [](SovrapposizioniTest& t) {
         t.db("01").execute(
             "UPDATE articoli_in_listino SET cod_list = substr(cod_list || '     ', 1, 5), "
             "raggr = substr(raggr || '       ', 1, 7), divisa = substr(divisa || '     ', 1, 5)");
     },
     true},
    {"a padded grouping, with another currency of the article between",
     [](SovrapposizioniTest& t) {
         // In plain text order 'ITA' with USD falls between 'ITA' with EUR and 'ITA  ' with EUR,
         // so comparing neighbours of an untrimmed sort would miss the pair.
         t.db("01").execute("UPDATE articoli_in_listino SET raggr = 'ITA  ' WHERE cod_list = 'B11'");
         t.db("01").execute(
             "INSERT INTO articoli_in_listino (cod_list, raggr, divisa, um, serial, tipo_colore, "
             "codi_costo, prezzo) VALUES ('A23', 'ITA', 'USD', 'MT', '000100', '1', '0', '2')");
     },
     true},
    {"no participations",
     [](SovrapposizioniTest& t) { t.config_->execute("DELETE FROM AziendePerManifestazione"); }, false},
};

TEST_P(SovrapposizioniTest, Case) {
    const Caso& c = GetParam();
    c.prepara(*this);
    avvia();
    const auto r = LeggiPrezziListini();
    EXPECT_EQ(r.sovrapposizione, c.atteso) << c.nome << ": " << r.dettaglio;
    EXPECT_TRUE(r.errori.empty()) << c.nome << ": " << (r.errori.empty() ? "" : r.errori[0]);
    EXPECT_FALSE(core::G().DatabaseCorrente) << c.nome;
}

INSTANTIATE_TEST_SUITE_P(Casi, SovrapposizioniTest, ::testing::ValuesIn(kCasi));

}  // namespace
}  // namespace kaldu::terminal::test

// Each section on a small fixture: the articles with their colours, the
// price lists with surcharges, the customers with destinations and nations,
// the commercial tables, the master accounts and the parameters; then one
// file with markup and non-ASCII characters in every value, read back by an
// XML parser.
#include "core/FileINI.h"
#include "tests/mobile/MobileFixture.h"

#include <algorithm>
#include <map>
#include <set>

namespace kaldu::mobile::test {
namespace {

using Righe = std::vector<std::string>;

// The columns of the customers that the export reads.
const std::vector<std::string> kColonneClienti = {"serial",
                                                  "cliente",
                                                  "ragione_sociale1",
                                                  "ragione_sociale2",
                                                  "Indirizzo",
                                                  "CAP",
                                                  "Localita",
                                                  "Provincia",
                                                  "Nazione",
                                                  "Codice_Fiscale",
                                                  "Partita_Iva",
                                                  "sogiva",
                                                  "Telefono",
                                                  "Fax",
                                                  "abi",
                                                  "cab",
                                                  "Zona",
                                                  "Agente",
                                                  "area_vend",
                                                  "Banca_app1",
                                                  "Banca_app2",
                                                  "TipoFido",
                                                  "div_abi",
                                                  "Lingua",
                                                  "Importo_Fido"};
const std::vector<std::string> kColonneAgenti = {"Agente",    "Nominativo", "Indirizzo", "CAP",   "Localita",
                                                 "Provincia", "Nazione",    "Fax",       "Telex", "Telefono"};

// A value with markup and characters outside ASCII, one character per entry.
const std::vector<std::string> kCaratteri = {"x", "&", "<", ">", "\"", "'", "\xC3\x84", "\xE2\x82\xAC",
                                             ";", "y"};

// The value as a column of `larghezza` characters (0: any) holds it: whole
// when it fits, else its first characters from the markup on, so that even a
// one-character column gets markup.
std::string adattato(std::size_t larghezza) {
    const std::size_t inizio = larghezza == 0 || larghezza >= kCaratteri.size() ? 0 : 1;
    const std::size_t fine =
        larghezza == 0 ? kCaratteri.size() : std::min(kCaratteri.size(), inizio + larghezza);
    std::string out;
    for (std::size_t i = inizio; i < fine; ++i)
        out += kCaratteri[i];
    return out;
}

class SezioniTest : public MobileTest {
protected:
    // A row with every listed column set and the others an empty text (the
    // import writes every field), so that no field holds no value.
    void riga(const char* file, const std::string& tabella, const std::vector<std::string>& colonne,
              std::map<std::string, storage::Value> valori) {
        auto db = storage::Database::open(platform::resolvePath(file));
        std::string nomi, segnaposti;
        std::vector<storage::Value> parametri;
        for (const auto& c : colonne) {
            nomi += (nomi.empty() ? "\"" : ", \"") + c + "\"";
            segnaposti += segnaposti.empty() ? "?" : ", ?";
            auto it = valori.find(c);
            parametri.push_back(it == valori.end() ? storage::Value("") : it->second);
        }
        db->execute("INSERT INTO \"" + tabella + "\" (" + nomi + ") VALUES (" + segnaposti + ")", parametri);
    }
    void articolo(std::map<std::string, storage::Value> v) {
        v.try_emplace("TaglioMinimo", 0);  // a number column: no empty text
        riga(kAzienda, "Articoli",
             {"Articolo", "Serial",   "Descrizione", "Descrizione2", "Peso",  "Peso2", "Peso_Oz",
              "Altezza",  "Altezza2", "Altezza_YD",  "Perc1",        "Comp1", "Perc2", "Comp2",
              "Perc3",    "Comp3",    "Perc4",       "Comp4",        "Perc5", "Comp5", "Perc6",
              "Comp6",    "Cat_Merc", "Titolo",      "TaglioMinimo"},
             std::move(v));
    }
    void cliente(std::map<std::string, storage::Value> v) {
        riga(kAzienda, "Clienti", kColonneClienti, std::move(v));
    }
    void prezzo(int serial, const char* tc, const char* cc, const char* prezzo, const char* descrizione) {
        terminale(
            "INSERT INTO Prezzi (Azienda, CodiceArea, Collezione, Serial, TipoColore, CodiceCosto, prezzo, "
            "des_costo) VALUES ('01', '001', 'C1', ?, ?, ?, ?, ?)",
            {serial, tc, cc, prezzo, descrizione});
    }
    void listini() {
        terminale(
            "INSERT INTO AreeDiVendita (Azienda, Codice, Collezione, Raggr, Divisa, Um, Descr_Raggr) VALUES "
            "('01', '001', 'C1', 'R1', 'EUR', 'MT', 'AREA UNO'), ('01', '001', 'C2', 'R1', 'EUR', 'MT', "
            "'AREA UNO'), ('01', '002', 'C1', 'R2', 'USD', 'PZ', 'SENZA PREZZI'), "
            "('01', '003', 'C3', 'R3', 'EUR', 'MT', 'TRE'), ('01', '004', 'C4', 'R3', 'EUR', 'MT', "
            "'QUATTRO')");
    }
    // The declared size of a text column of the template (0: none).
    static std::size_t larghezza(const char* file, const std::string& tabella, const std::string& colonna) {
        auto rs = storage::Database::open(platform::resolvePath(file))
                      ->openQuery("SELECT type FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE",
                                  {tabella, colonna});
        EXPECT_FALSE(rs.eof()) << tabella << "." << colonna;
        const std::string tipo = rs.eof() ? std::string() : rs.field(0).toText();
        const auto aperta = tipo.find('(');
        return aperta == std::string::npos ? 0 : std::stoul(tipo.substr(aperta + 1));
    }
};

TEST_F(SezioniTest, ArticlesWithWeightsCompositionAndColours) {
    azienda("INSERT INTO Articoli_In_Listino (Cod_List, Raggr, Serial) VALUES ('C1', 'R1', 123), ('C1', "
            "'R1', 124)");
    articolo({{"Articolo", "ART&1"},
              {"Serial", 123},
              {"Descrizione", "Seta <fine>"},
              {"Peso", "120"},
              {"Peso2", "80"},
              {"Peso_Oz", "3,5"},
              {"Altezza", "140"},
              {"Altezza2", "150"},
              {"Altezza_YD", "55"},
              {"Perc1", "20"},
              {"Comp1", "PA"},
              {"Perc2", "80"},
              {"Comp2", "WO"},
              {"Cat_Merc", "T"},
              {"TaglioMinimo", 0}});
    articolo({{"Articolo", "ART2"},
              {"Serial", 124},
              {"Peso", "100"},
              {"Peso2", "0"},
              {"Perc1", "95"},
              {"Comp1", "CO"},
              {"Perc2", "5"},
              {"Comp2", "EL"},
              {"Perc3", "35.5"},
              {"Comp3", "L\xC3\x99"},
              {"Cat_Merc", nullptr},
              {"TaglioMinimo", nullptr}});
    azienda(
        "INSERT INTO Colori (Articolo, Colore, Tipo_COlore, Codi_Costo, des_colore) VALUES "
        "('ART&1', 'ROSSO', 'T', '1', 'Rosso'), ('ART2', '  ', 'T', '1', 'x'), ('ART2', 'BLU', '', '', '')");
    esporta();
    EXPECT_EQ(sezione("<Articoli>", "</Articoli>"),
              (Righe{"<Articolo BarCode=\"000123\">",
                     "<Codice>ART&#38;1</Codice>",
                     "<Descrizione1>Seta &#60;fine&#62;</Descrizione1>",
                     "<PesoGr>120 80</PesoGr>",
                     "<PesoOz>3,5</PesoOz>",
                     "<AltezzaCm>140/150</AltezzaCm>",
                     "<AltezzaIn>55</AltezzaIn>",
                     "<Composizione> 80% WO 20% PA</Composizione>",
                     "<CategoriaMerceologica>T</CategoriaMerceologica>",
                     "<MinProd>0</MinProd>",
                     "<Colori>",
                     "<Colore BarCode=\"B00001\" Codice='ROSSO' Descrizione='Rosso' VarComm='T1'/>",
                     "</Colori>",
                     "</Articolo>",
                     "<Articolo BarCode=\"000124\">",
                     "<Codice>ART2</Codice>",
                     "<PesoGr>100</PesoGr>",
                     "<Composizione> 95% CO 36% L  5%  EL</Composizione>",
                     "<Colori>",
                     "<Colore BarCode=\"B00003\" Codice='BLU' Descrizione='' VarComm='  '/>",
                     "</Colori>",
                     "</Articolo>"}));

    // The serial runs on in the next export of the same run; a colour
    // length that is no number empties every colour element.
    esporta();
    EXPECT_EQ(sezione("<Colori>", "</Colori>"),
              Righe{"<Colore BarCode=\"B00004\" Codice='ROSSO' Descrizione='Rosso' VarComm='T1'/>"});
    core::G().LunghezzaBarcodeColore = "";
    core::G().LunghezzaBarcodeArticolo = "2";
    const auto esito = esporta();
    const auto articoli = sezione("<Articoli>", "</Articoli>");
    EXPECT_EQ(articoli[0], "<Articolo BarCode=\"123\">");
    EXPECT_EQ(std::count(articoli.begin(), articoli.end(), "<Colori>"), 2);
    EXPECT_EQ(
        std::count_if(articoli.begin(), articoli.end(), [](auto& r) { return r.rfind("<Colore ", 0) == 0; }),
        0);
    EXPECT_EQ(std::count_if(esito.avvisi.begin(), esito.avvisi.end(),
                            [](auto& a) { return a.sezione == "Colori"; }),
              1);
}

// A large fair holds more colours than a 16-bit number counts: each of them
// gets a barcode of its own, none is dropped, and the file is published.
TEST_F(SezioniTest, EveryColourOfALargeCatalogueGetsItsOwnBarcodeAndIsPublished) {
    constexpr int kArticoli = 3, kColoriPerArticolo = 11000;
    azienda("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            "INSERT INTO Articoli (Articolo, Serial, TaglioMinimo, Descrizione, Descrizione2, Peso, Peso2, "
            "Peso_Oz, Altezza, Altezza2, Altezza_YD, Perc1, Comp1, Perc2, Comp2, Perc3, Comp3, Perc4, Comp4, "
            "Perc5, Comp5, Perc6, Comp6, Cat_Merc, Titolo) "
            "SELECT 'A' || i, i, 0, '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', "
            "'', '', '', '' FROM n",
            {kArticoli});
    azienda(
        "INSERT INTO Articoli_In_Listino (Cod_List, Raggr, Serial) SELECT 'C1', 'R1', Serial FROM Articoli");
    azienda("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            "INSERT INTO Colori (Articolo, Colore, Tipo_Colore, Codi_Costo, des_colore) "
            "SELECT Articolo, 'K' || i, '', '', '' FROM Articoli, n",
            {kColoriPerArticolo});
    constexpr std::int64_t kColori = std::int64_t(kArticoli) * kColoriPerArticolo;
    static_assert(kColori > 32767);

    const auto esito = esporta();
    EXPECT_TRUE(esito.riuscito()) << (esito.avvisi.empty() ? "" : esito.avvisi.front().descrizione);
    EXPECT_EQ(esito.destinazione, kCopia);
    EXPECT_EQ(esito.conteggi.colori, kColori);
    std::set<std::string> barcode;
    for (const auto& r : righe())
        if (r.rfind("<Colore BarCode=\"", 0) == 0)
            barcode.insert(r.substr(0, r.find('"', 17)));
    ASSERT_EQ(std::int64_t(barcode.size()), kColori);
    EXPECT_EQ(*barcode.begin(), "<Colore BarCode=\"B00001");
    EXPECT_EQ(*barcode.rbegin(), "<Colore BarCode=\"B33000");
    EXPECT_EQ(SerialeBarcodeColore(), kColori);
}

TEST_F(SezioniTest, AlphanumericColoursAlwaysWriteTheirColour) {
    azienda("INSERT INTO ColoriAlfanumerici (Colore, Serial) VALUES ('X&Y', '42'), ('', '1234567')");
    esporta();
    EXPECT_EQ(
        sezione("<ColoriAlfanumerici>", "</ColoriAlfanumerici>"),
        (Righe{"<ColoreAlfanumerico Barcode=\"00042\">", "<Colore>X&#38;Y</Colore>", "</ColoreAlfanumerico>",
               "<ColoreAlfanumerico Barcode=\"1234567\">", "<Colore></Colore>", "</ColoreAlfanumerico>"}));
}

TEST_F(SezioniTest, PriceListsWithSurchargesHiddenRowsAndMissingArticles) {
    listini();
    articolo({{"Articolo", "ART&1"}, {"Serial", 123}});
    articolo({{"Articolo", "ART2"}, {"Serial", 124}});
    articolo({{"Articolo", "ART3"}, {"Serial", 125}});
    prezzo(123, "T", "1", "12,5", "BASE");
    prezzo(123, "m", "", "5", "@MAGG[");
    prezzo(124, "M", "X", "3", "@X");         // upper-case M: an ordinary row
    prezzo(124, "T", "2", "9", "#NASCOSTO");  // never written
    prezzo(125, "m", "", "2", "@[");          // a surcharge with no base row
    prezzo(999, "T", "1", "1", "x");          // no article
    terminale("INSERT INTO Prezzi (Azienda, CodiceArea, Serial, TipoColore, CodiceCosto, prezzo, des_costo) "
              "VALUES ('02', '001', 124, 'C', '1', '7', 'other co')");
    esporta();
    EXPECT_EQ(sezione("<Listini>", "</Listini>"),
              (Righe{"<Listino BarCode=\"001\">", "<Descrizione>001 AREA UNO EUR/MT</Descrizione>",
                     "<Divisa>EUR</Divisa>", "<Um>MT</Um>", "<Area>R1</Area>", "<Prezzi>",
                     "<Prezzo Articolo='ART&#38;1' VarComm='T1' Magg='1' Valore='17.5' ValMagg='5'/>",
                     "<Prezzo Articolo='ART&#38;1' VarComm='T1' Valore='12,5'/>",
                     "<Prezzo Articolo='ART2' VarComm='MX' Valore='3'/>", "</Prezzi>", "</Listino>"}));

    // A barcode other than the three-digit code names no prices.
    core::G().LunghezzaBarcodeListino = "4";
    esporta();
    EXPECT_EQ(sezione("<Listini>", "</Listini>"), Righe{});
}

TEST_F(SezioniTest, CustomersDestinationsAndNations) {
    listini();
    cliente({{"serial", 7},
             {"cliente", "C1"},
             {"ragione_sociale1", "Rossi & Figli"},
             {"Indirizzo", "Via Roma 1"},
             {"CAP", "20100"},
             {"Localita", "Milano"},
             {"Provincia", "MI"},
             {"Nazione", "ITALIA"},
             {"Partita_Iva", "00000000000"},
             {"Telefono", "02-123"},
             {"abi", "00000"},
             {"cab", "01234"},
             {"Zona", "Z1"},
             {"Agente", "A1"},
             {"area_vend", "R1"},
             {"Banca_app1", "mario.rossi@"},
             {"Banca_app2", "example.com"},
             {"TipoFido", "12345678901234"},
             {"div_abi", "EUR"},
             {"Lingua", "1"},
             {"Importo_Fido", "1000"}});
    cliente({{"serial", 8}, {"cliente", "C2"}, {"ragione_sociale1", "-"}, {"Nazione", "FRANCIA"}});
    cliente({{"serial", 9},
             {"cliente", "C3"},
             {"ragione_sociale1", "Bianchi"},
             {"Nazione", "italia"},
             {"Partita_Iva", "00000000001"},
             {"abi", "12345"},
             {"area_vend", "R3"},
             {"div_abi", "EUR"}});
    // Fields as the customer loader stores them, padded to their widths.
    cliente({{"serial", 10},
             {"cliente", "C4"},
             {"ragione_sociale1", "Verdi"},
             {"Nazione", std::string(15, ' ')},
             {"area_vend", "R1     "},
             {"div_abi", "EUR  "}});
    azienda("INSERT INTO Destinazioni (Cliente, Destinazione, Ragionesociale, Indirizzo, cap, Provincia, "
            "Localita, Nazione) VALUES ('c1', '1', 'Magazzino', '', '', '', 'Como', '')");
    esporta();
    EXPECT_EQ(sezione("<ClientiFornitori>", "</ClientiFornitori>"),
              (Righe{"<ClienteFornitore BarCode=\"000007\">",
                     "<Codice>C1</Codice>",
                     "<Listino>001</Listino>",
                     "<RagioneSociale1>Rossi &#38; Figli</RagioneSociale1>",
                     "<Indirizzo1>Via Roma 1</Indirizzo1>",
                     "<Cap>20100</Cap>",
                     "<Citta>Milano</Citta>",
                     "<Provincia>MI</Provincia>",
                     "<NazioneIsoA3>ITALIA</NazioneIsoA3>",
                     "<Telefono>02 123</Telefono>",
                     "<BancaCab>01234</BancaCab>",
                     "<Zona>Z1</Zona>",
                     "<Agente>A1</Agente>",
                     "<Area>R1</Area>",
                     "<Divisa>EUR</Divisa>",
                     "<Email>mario.rossi@example.com</Email>",
                     "<AbbonamentoProd>5678901234</AbbonamentoProd>",
                     "<Lingua>1</Lingua>",
                     "<Fido>1000</Fido>",
                     "<Destinazioni>",
                     "<Destinazione Codice=\"1\">",
                     "<RagioneSociale1>Magazzino</RagioneSociale1>",
                     "<Citta>Como</Citta>",
                     "</Destinazione>",
                     "</Destinazioni>",
                     "</ClienteFornitore>",
                     "<ClienteFornitore BarCode=\"000009\">",
                     "<Codice>C3</Codice>",
                     "<RagioneSociale1>Bianchi</RagioneSociale1>",
                     "<NazioneIsoA3>italia</NazioneIsoA3>",
                     "<PartitaIvaItalia>00000000001</PartitaIvaItalia>",
                     "<BancaAbi>12345</BancaAbi>",
                     "<Area>R3</Area>",
                     "<Divisa>EUR</Divisa>",
                     "</ClienteFornitore>",
                     "<ClienteFornitore BarCode=\"000010\">",
                     "<Codice>C4</Codice>",
                     "<Listino>001</Listino>",
                     "<RagioneSociale1>Verdi</RagioneSociale1>",
                     "<Area>R1</Area>",
                     "<Divisa>EUR</Divisa>",
                     "</ClienteFornitore>"}));
    // Every nation once, the skipped customer's too; an all-blank one is none.
    auto nazioni = sezione("<Nazioni>", "</Nazioni>");
    std::sort(nazioni.begin(), nazioni.end());
    ASSERT_EQ(nazioni.size(), 6u);
    EXPECT_EQ(nazioni[4], "<Nazione Codice=\"FRANCIA\">");
    EXPECT_TRUE(nazioni[5] == "<Nazione Codice=\"ITALIA\">" || nazioni[5] == "<Nazione Codice=\"italia\">");
    EXPECT_TRUE(box_.calls().empty());
}

TEST_F(SezioniTest, ACustomerFieldWithoutValueStopsTheSectionWithTheErrorBox) {
    cliente({{"serial", 1}, {"cliente", "C1"}, {"ragione_sociale1", "Primo"}});
    cliente({{"serial", 2}, {"cliente", "C2"}, {"ragione_sociale1", "Secondo"}, {"cab", nullptr}});
    cliente({{"serial", 3}, {"cliente", "C3"}, {"ragione_sociale1", "Terzo"}});
    esporta();
    const auto clienti = sezione("<ClientiFornitori>", "</ClientiFornitori>");
    EXPECT_EQ(clienti.front(), "<ClienteFornitore BarCode=\"000001\">");
    EXPECT_EQ(clienti.back(), "</ClienteFornitore>");
    EXPECT_EQ(std::count(clienti.begin(), clienti.end(), "</ClienteFornitore>"), 1);
    ASSERT_EQ(box_.calls().size(), 1u);
    EXPECT_EQ(box_.calls()[0].text.rfind("94 : ", 0), 0u) << box_.calls()[0].text;
    EXPECT_EQ(box_.calls()[0].title, "error");
    EXPECT_EQ(box_.calls()[0].style, 48);
}

TEST_F(SezioniTest, CommercialTablesAndMasterAccounts) {
    azienda("INSERT INTO CodiciCosto VALUES ('1', 'Seta', 'Silk', 'Seide', 'Soie', 'Seda'), "
            "('a', 'Magg & A', '', '', '', '')");
    azienda("INSERT INTO pagamenti VALUES ('P1', 'Bonifico', 'Bonifico', 'Virement', '', 'Transferencia')");
    riga(kAzienda, "Agenti", kColonneAgenti, {{"Agente", "@@X"}, {"Nominativo", "Nascosto"}});
    riga(kAzienda, "Agenti", kColonneAgenti, {{"Agente", "@1"}, {"Nominativo", "Agente uno"}, {"Fax", "?"}});
    azienda("INSERT INTO spedizionieri (Spedizioniere, Nominativo) VALUES ('S1', 'Corriere & C.')");
    config("INSERT INTO \"MastriPerAzienda/Manifestazione\" (Azienda, Manifestazione, Mastro, Linea, "
           "DescrizioneMastro) VALUES ('01', 1, 'M1', 'L1', 'Mastro uno'), ('02', 1, 'M2', 'L1', 'altra'), "
           "('01', 2, 'M3', 'L1', 'altro evento'), ('01', 1, ' ', 'L2', 'senza codice')");
    esporta();
    Righe varianti;
    for (const char* l : {"T", "C", "F", "N"}) {
        varianti.push_back(std::string("<VarianteCommerciale Codice=\"") + l + "1\">");
        for (const char* d :
             {"<Descrizione>Seta</Descrizione>", "<DescrizioneIng>Silk</DescrizioneIng>",
              "<DescrizioneTed>Seide</DescrizioneTed>", "<DescrizioneFra>Soie</DescrizioneFra>",
              "<DescrizioneSpa>Seda</DescrizioneSpa>", "</VarianteCommerciale>"})
            varianti.push_back(d);
    }
    EXPECT_EQ(sezione("<VariantiCommerciali>", "</VariantiCommerciali>"), varianti);
    EXPECT_EQ(sezione("<Maggiorazioni>", "</Maggiorazioni>"),
              (Righe{"<Maggiorazione Codice=\" 7\">", "<Descrizione>Magg &#38; A</Descrizione>",
                     "</Maggiorazione>"}));
    EXPECT_EQ(sezione("<Pagamenti>", "</Pagamenti>"),
              (Righe{"<Pagamento Codice=\"P1\">", "<Descrizione>Bonifico</Descrizione>",
                     "<DescrizioneFra>Virement</DescrizioneFra>",
                     "<DescrizioneSpa>Transferencia</DescrizioneSpa>", "</Pagamento>"}));
    EXPECT_EQ(sezione("<Agenti>", "</Agenti>"),
              (Righe{"<Agente Codice=\"@1\">", "<RagioneSociale>Agente uno</RagioneSociale>",
                     "<Fax>&#63;</Fax>", "</Agente>"}));
    EXPECT_EQ(sezione("<Spedizionieri>", "</Spedizionieri>"),
              (Righe{"<Spedizioniere Codice=\"S1\">", "<RagioneSociale>Corriere &#38; C.</RagioneSociale>",
                     "</Spedizioniere>"}));
    EXPECT_EQ(sezione("<Mastri>", "</Mastri>"),
              (Righe{"<Mastro Codice=\"M1\">", "<Descrizione>M1 Mastro uno</Descrizione>", "</Mastro>"}));
}

// Events are numbered past 32,767 in a long-lived data folder: the master
// accounts of such an event are its own, and those of another event with a
// large number stop nothing.
TEST_F(SezioniTest, MasterAccountsOfAnEventPast16Bits) {
    config("INSERT INTO Manifestazioni (Manifestazione, DescrizioneManifestazione, Data) "
           "VALUES (40000, 'Fiera grande', '20261201')");
    config("UPDATE ManifestazioneAttiva SET Manifestazione = 40000");
    config("INSERT INTO AziendePerManifestazione VALUES (40000, '01', 'L1', 'C1', 'Collezione uno')");
    config("INSERT INTO \"MastriPerAzienda/Manifestazione\" (Azienda, Manifestazione, Mastro, Linea, "
           "DescrizioneMastro) VALUES ('01', 40000, 'M1', 'L1', 'grande'), ('01', 1, 'M2', 'L1', 'uno'), "
           "('01', 70000, 'M3', 'L1', 'altra')");
    const auto esito = esporta();
    EXPECT_TRUE(esito.riuscito()) << (esito.avvisi.empty() ? "" : esito.avvisi.front().descrizione);
    EXPECT_EQ(sezione("<Mastri>", "</Mastri>"),
              (Righe{"<Mastro Codice=\"M1\">", "<Descrizione>M1 grande</Descrizione>", "</Mastro>"}));
}

TEST_F(SezioniTest, ParametersFromTheLastRowOrNoSectionAtAll) {
    config("INSERT INTO \"ParametriPerAzienda/Manifestazione\" (Azienda, Manifestazione, obb_agente, "
           "obb_nazione, "
           "obb_codfis) VALUES ('02', 1, 1, 1, 1)");
    core::G().ModalitaSilenziosa = true;
    model::Applicazione();
    core::G().LunghezzaBarcodeSerie = "";
    esporta();
    const auto parametri = sezione("<Parametri>", "</Parametri>");
    ASSERT_EQ(parametri.size(), 56u);
    EXPECT_EQ(parametri[5], "<Valore>SI</Valore>");   // OBB-CODICEFISCALE
    EXPECT_EQ(parametri[9], "<Valore>SI</Valore>");   // OBB-NAZIONE
    EXPECT_EQ(parametri[13], "<Valore>SI</Valore>");  // OBB-AGENTE
    EXPECT_EQ(parametri[32], "<Parametro Attributo=\"NUM-LENBARCODEARTSERIE\">");
    EXPECT_EQ(parametri[33], "<Valore></Valore>");

    config("DELETE FROM \"ParametriPerAzienda/Manifestazione\"");
    esporta();
    EXPECT_EQ(testo().find("<Parametri>"), std::string::npos);
}

// Markup and characters outside ASCII in every value the file carries: the
// file is ASCII, parses, and gives back each value written as read.
TEST_F(SezioniTest, MarkupAndNonAsciiInEveryValueKeepTheFileWellFormed) {
    const std::string v = adattato(0);
    // `v` as a column can hold it; every listed column of a row set so.
    const auto in = [](const char* file, const std::string& tabella, const std::string& colonna) {
        return adattato(larghezza(file, tabella, colonna));
    };
    const auto inTutte = [&](const char* file, const std::string& tabella,
                             const std::vector<std::string>& colonne) {
        std::map<std::string, storage::Value> valori;
        for (const auto& c : colonne)
            valori[c] = in(file, tabella, c);
        return valori;
    };
    listini();
    terminale("UPDATE AreeDiVendita SET Divisa = ?, Um = ?, Raggr = ?, Descr_Raggr = ? WHERE Codice = '001'",
              {in(kTerminale, "AreeDiVendita", "Divisa"), in(kTerminale, "AreeDiVendita", "Um"),
               in(kTerminale, "AreeDiVendita", "Raggr"), in(kTerminale, "AreeDiVendita", "Descr_Raggr")});
    azienda("INSERT INTO Articoli_In_Listino (Cod_List, Raggr, Serial) VALUES ('C1', 'R1', 1)");
    auto articoloV = inTutte(kAzienda, "Articoli",
                             {"Articolo", "Descrizione", "Descrizione2", "Peso", "Peso_Oz", "Altezza",
                              "Altezza_YD", "Comp1", "Cat_Merc", "Titolo"});
    articoloV["Serial"] = 1;
    articoloV["Perc1"] = "50";
    articolo(articoloV);
    const std::vector<std::string> colonneColori = {"Articolo", "Colore", "Tipo_COlore", "Codi_Costo",
                                                    "des_colore"};
    riga(kAzienda, "Colori", colonneColori, inTutte(kAzienda, "Colori", colonneColori));
    riga(kAzienda, "ColoriAlfanumerici", {"Colore", "Serial"},
         {{"Colore", in(kAzienda, "ColoriAlfanumerici", "Colore")}, {"Serial", "1"}});
    const std::string prezzoV = in(kTerminale, "Prezzi", "prezzo");
    prezzo(1, "T", "1", prezzoV.c_str(), "d");
    prezzo(1, "m", "", prezzoV.c_str(), "@[");
    auto clienteV = inTutte(kAzienda, "Clienti", kColonneClienti);
    clienteV["serial"] = 5;  // in place of the text
    cliente(clienteV);
    const std::vector<std::string> colonneDestinazioni = {
        "Cliente", "Destinazione", "Ragionesociale", "Indirizzo", "cap", "Provincia", "Localita", "Nazione"};
    riga(kAzienda, "Destinazioni", colonneDestinazioni,
         inTutte(kAzienda, "Destinazioni", colonneDestinazioni));
    const std::vector<std::string> colonneCosti = {"Codice",    "Costo_Ita", "Costo_Ing",
                                                   "Costo_Ted", "Costo_Fra", "Costo_Spa"};
    for (const char* codice : {"1", "b"}) {
        auto costo = inTutte(kAzienda, "CodiciCosto", colonneCosti);
        costo["Codice"] = codice;
        riga(kAzienda, "CodiciCosto", colonneCosti, costo);
    }
    const std::vector<std::string> colonnePagamenti = {"Pagamento",       "Descrizione",
                                                       "Descrizione_eng", "Descrizione_fra",
                                                       "Descrizione_ted", "Descrizione_spa"};
    riga(kAzienda, "pagamenti", colonnePagamenti, inTutte(kAzienda, "pagamenti", colonnePagamenti));
    riga(kAzienda, "Agenti", kColonneAgenti, inTutte(kAzienda, "Agenti", kColonneAgenti));
    riga(kAzienda, "spedizionieri", {"Spedizioniere", "Nominativo"},
         inTutte(kAzienda, "spedizionieri", {"Spedizioniere", "Nominativo"}));
    const std::string mastri = "MastriPerAzienda/Manifestazione";
    config("INSERT INTO \"MastriPerAzienda/Manifestazione\" (Azienda, Manifestazione, Mastro, Linea, "
           "DescrizioneMastro) VALUES ('01', 1, ?, 'L1', ?)",
           {in(kConfigurazione, mastri, "Mastro"), in(kConfigurazione, mastri, "DescrizioneMastro")});
    config("UPDATE Manifestazioni SET DescrizioneManifestazione = ?",
           {in(kConfigurazione, "Manifestazioni", "DescrizioneManifestazione")});
    model::Applicazione();
    core::G().LunghezzaBarcodeSerie = v;

    const auto esito = esporta();
    EXPECT_TRUE(esito.riuscito());
    EXPECT_TRUE(esito.avvisi.empty())
        << esito.avvisi.front().sezione << ": " << esito.avvisi.front().descrizione;
    const std::string testo = root_.read(kCopia);
    EXPECT_TRUE(std::all_of(testo.begin(), testo.end(),
                            [](char ch) { return static_cast<unsigned char>(ch) < 0x80; }));

    // Every text and attribute value the parser gives back.
    std::map<std::string, int> valori;
    QXmlStreamReader xml(QString::fromUtf8(testo.data(), qsizetype(testo.size())));
    std::string elemento;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            elemento = xml.name().toString().toStdString();
            for (const auto& a : xml.attributes())
                ++valori[a.value().toString().toStdString()];
        } else if (xml.isCharacters() && !xml.isWhitespace()) {
            ++valori[xml.text().toString().toStdString()];
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // Written as read, each as its column holds it: the article code (in its
    // element and its prices), the colour's code and description, the
    // alphanumeric colour, the currency, unit and group of the list, the price
    // texts, the customer's codes and the destination code, the agent,
    // payment, carrier and account codes, the cost descriptions (four
    // variants and one surcharge), the category.
    struct ComeLetto {
        const char* file;
        std::string tabella, colonna;
        int volte;
    };
    const ComeLetto comeLetti[] = {{kAzienda, "Articoli", "Articolo", 3},
                                   {kAzienda, "Colori", "Colore", 1},
                                   {kAzienda, "Colori", "des_colore", 1},
                                   {kAzienda, "ColoriAlfanumerici", "Colore", 1},
                                   {kTerminale, "AreeDiVendita", "Divisa", 1},
                                   {kTerminale, "AreeDiVendita", "Um", 1},
                                   {kTerminale, "AreeDiVendita", "Raggr", 1},
                                   {kTerminale, "Prezzi", "prezzo", 2},
                                   {kAzienda, "Clienti", "cliente", 1},
                                   {kAzienda, "Clienti", "CAP", 1},
                                   {kAzienda, "Clienti", "Codice_Fiscale", 1},
                                   {kAzienda, "Clienti", "Partita_Iva", 1},
                                   {kAzienda, "Clienti", "sogiva", 1},
                                   {kAzienda, "Clienti", "Zona", 1},
                                   {kAzienda, "Clienti", "Agente", 1},
                                   {kAzienda, "Clienti", "area_vend", 1},
                                   {kAzienda, "Clienti", "div_abi", 1},
                                   {kAzienda, "Clienti", "Lingua", 1},
                                   {kAzienda, "Clienti", "Importo_Fido", 1},
                                   {kAzienda, "Destinazioni", "Destinazione", 1},
                                   {kAzienda, "Agenti", "Agente", 1},
                                   {kAzienda, "pagamenti", "Pagamento", 1},
                                   {kAzienda, "spedizionieri", "Spedizioniere", 1},
                                   {kConfigurazione, mastri, "Mastro", 1},
                                   {kAzienda, "CodiciCosto", "Costo_Ita", 5},
                                   {kAzienda, "CodiciCosto", "Costo_Ing", 5},
                                   {kAzienda, "CodiciCosto", "Costo_Ted", 5},
                                   {kAzienda, "CodiciCosto", "Costo_Fra", 5},
                                   {kAzienda, "CodiciCosto", "Costo_Spa", 5},
                                   {kAzienda, "Articoli", "Cat_Merc", 1}};
    std::map<std::string, int> attesi;
    for (const auto& c : comeLetti)
        attesi[in(c.file, c.tabella, c.colonna)] += c.volte;
    for (const auto& [valore, volte] : attesi)
        EXPECT_GE(valori[valore], volte) << valore << "\n" << testo;
    // Escaped the system's way: markup made safe, accented letters blanks.
    const std::string sicuro = "x&<> '  ;y";
    EXPECT_GE(valori[sicuro], 10) << testo;
}

}  // namespace
}  // namespace kaldu::mobile::test

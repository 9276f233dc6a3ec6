// The sample host files, record by record, placed by the layouts' columns.
#include "samples/Campioni.h"

#include "hostfiles/Layouts.h"
#include "platform/Error.h"
#include "platform/TextCase.h"
#include "platform/cp1252.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <tuple>
#include <utility>
#include <vector>

namespace kaldu::samples {

namespace {

using Valori = std::initializer_list<std::pair<const char*, std::string>>;

// Finds the layout whose columns a sample file's records are placed by. A loader can carry a
// second layout with its own file name, so the translation's name is tested first and any other
// name the loader answers to gets the main layout. A name no loader knows throws, which stops the
// whole build of the samples.
const hostfiles::Layout& layoutDi(const std::string& file) {
    const auto* l = hostfiles::findLoader(file);
    if (!l)
        throw Error(errnum::InvalidProcedureCall, "No layout for " + file);
    if (l->translation && platform::equalsNoCase(file, l->translation->file))
        return *l->translation;
    return l->main;
}

// One record: blanks, then each value at its column's field, left-aligned
// and cut to the field's width, in Windows-1252.
std::string record(const hostfiles::Layout& layout, Valori valori) {
    // Starting from blanks at the full record length means a column the caller doesn't give stays
    // blank, and the record has its fixed size whatever values follow.
    std::string r(std::size_t(layout.recordLength), ' ');
    for (const auto& [colonna, testo] : valori) {
        const hostfiles::Field* campo = nullptr;
        // Several fields can carry the same column name, so the widest one with a real width wins,
        // and the first of equals is kept. Names compare without regard to case, which is why
        // "Tipo_COlore" or "Serial" need not match the layout's spelling exactly.
        for (const auto& f : layout.fields)
            if (f.width > 0 && platform::equalsNoCase(f.column, colonna) &&
                (!campo || f.width > campo->width))
                campo = &f;
        // A misspelt column stops the build here rather than leaving a blank field that would look
        // like valid data.
        if (!campo)
            throw Error(errnum::NoSuchField, std::string("No field ") + colonna + " in " + layout.file);
        // The conversion comes before the cut because field widths count bytes of the host code
        // page: "München" is 8 bytes in UTF-8 but 7 in Windows-1252, and cutting the UTF-8 text
        // could split a character.
        const std::string bytes = platform::utf8ToCp1252(testo);
        // The same number of bytes is removed and inserted, so the record never grows or shrinks
        // and later offsets stay valid. A value shorter than its field keeps the blanks on its
        // right.
        r.replace(std::size_t(campo->offset), std::min(bytes.size(), std::size_t(campo->width)), bytes, 0,
                  std::min(bytes.size(), std::size_t(campo->width)));
    }
    return r;
}

// Collects the bytes of the sample files in memory, keyed by file name. The map is open to
// CampioniHost, which puts in one file that is not made of fixed-length records.
class Insieme {
public:
    // Records are appended back to back with no separator, in call order. A reader can find the
    // next one only because record() returns exactly the layout's length.
    void add(const std::string& file, Valori valori) { files_[file] += record(layoutDi(file), valori); }
    void touch(const std::string& file) { files_[file]; }
    std::map<std::string, std::string> files_;
};

// Zero-pads to at least `larghezza` digits and never cuts a longer number: 100101 gives
// "000100101" at width 9 and "100101" at width 6. The price rows and the article rows use these
// two widths for the same serial.
std::string cifre(long n, int larghezza) {
    char b[32];
    std::snprintf(b, sizeof b, "%0*ld", larghezza, n);
    return b;
}

// One sample article. The percentages carry their own leading blanks because record() aligns to
// the left, and an empty second component leaves its two fields blank.
struct Articolo {
    const char* codice;
    long serial;
    const char* descrizione;
    const char* collezione;
    const char* comp1;
    const char* perc1;
    const char* comp2;
    const char* perc2;
};

// The collection must spell one of those in kTestate, or the article gets no price rows. Each
// component code must also be among those written to a060, and the last two digits of the serial
// feed the price, so changing a serial changes prices too.
constexpr Articolo kArticoli[] = {
    {"GIACCA-LANA", 100101, "Giacca in lana", "PE27U", "WO", " 100", "", ""},
    {"GIACCA-MISTO", 100102, "Giacca misto lana", "PE27U", "WO", "  70", "PL", "  30"},
    {"PANTALONE-FLANELLA", 100103, "Pantalone flanella", "PE27U", "WO", "  80", "PL", "  20"},
    {"CAPPOTTO-CAMMELLO", 100104, "Cappotto cammello", "PE27U", "CM", " 100", "", ""},
    {"CAMICIA-POPELINE", 100105, "Camicia popeline", "PE27U", "CO", " 100", "", ""},
    {"ABITO-CREPE", 200201, "Abito crêpe", "PE27D", "WO", "  95", "EA", "   5"},
    {"GONNA-TWEED", 200202, "Gonna tweed", "PE27D", "WO", " 100", "", ""},
    {"BLUSA-SETA", 200203, "Blusa seta", "PE27D", "SE", " 100", "", ""},
    {"TAILLEUR-BOUCLE", 200204, "Tailleur bouclé", "PE27D", "WO", "  60", "CO", "  40"},
    {"CAPPOTTO-DOUBLE", 200205, "Cappotto double", "PE27D", "WO", "  90", "CM", "  10"},
};

// One price list header. `fattore` is not written to any file: it multiplies the base price of
// every row under this header, while `codice` goes into both the header and its rows to tie them
// together.
struct Testata {
    const char* collezione;
    const char* raggr;
    const char* divisa;
    const char* descRaggr;
    const char* codice;
    double fattore;
};

constexpr Testata kTestate[] = {
    {"PE27U", "ITA", "EUR", "ITALIA", "0001", 1.0},      {"PE27U", "EUR", "EUR", "EUROPA", "0002", 1.1},
    {"PE27U", "USA", "USD", "STATI UNITI", "0003", 1.3}, {"PE27D", "ITA", "EUR", "ITALIA", "0004", 1.0},
    {"PE27D", "EUR", "EUR", "EUROPA", "0005", 1.1},      {"PE27D", "USA", "USD", "STATI UNITI", "0006", 1.3},
};

// Writes the code tables first and then the customers that refer to them. The links are plain text
// repeated by hand, so renaming a payment, agent or carrier code here means changing the customer
// rows as well.
void anagrafici(Insieme& s) {
    const struct {
        const char* codice;
        const char* descrizione;
        const char* inglese;
    } pagamenti[] = {{"RB30", "Ricevuta bancaria 30 gg", "Bank receipt 30 days"},
                     {"RB60", "Ricevuta bancaria 60 gg d.f.", "Bank receipt 60 days"},
                     {"BB00", "Bonifico anticipato", "Bank transfer in advance"}};
    for (const auto& p : pagamenti) {
        s.add("a050", {{"Pagamento", p.codice}, {"Descrizione", p.descrizione}});
        s.add("a050L", {{"Pagamento", p.codice},
                        {"Descrizione", p.descrizione},
                        {"Descrizione_eng", p.inglese},
                        {"Descrizione_fra", p.inglese},
                        {"Descrizione_ted", p.inglese},
                        {"Descrizione_spa", p.inglese}});
    }
    for (const auto& [codice, descr] :
         {std::pair{"FRA", "Franco destino"}, std::pair{"ASS", "Franco partenza"}}) {
        s.add("a051", {{"Resa", codice}, {"Descr", descr}});
        s.add("a051L", {{"Resa", codice}, {"Descr", descr}, {"Descr_eng", descr}});
    }
    const struct {
        const char* codice;
        const char* nome;
        const char* citta;
        const char* provincia;
    } agenti[] = {{"10001", "Mario Bianchi", "Milano", "MI"},
                  {"10002", "Laura Verdi", "Torino", "TO"},
                  {"20001", "Hans Müller", "München", ""}};
    // The account is built around the agent code: "10001" becomes "601000100". The country follows
    // from the province, whose first character is the terminator when it is empty, so the agent
    // with no province is placed in Germany.
    for (const auto& a : agenti)
        s.add("a052", {{"Agente", a.codice},
                       {"Conto", std::string("60") + a.codice + "00"},
                       {"Nominativo", a.nome},
                       {"Indirizzo", "Via Roma 1"},
                       {"Localita", a.citta},
                       {"Provincia", a.provincia},
                       {"Nazione", a.provincia[0] ? "ITALIA" : "GERMANIA"}});
    s.add("a053", {{"Spedizioniere", "BRT"}, {"Nominativo", "Corriere Espresso Nord"}});
    s.add("a053", {{"Spedizioniere", "DHL"}, {"Nominativo", "Spedizioni Internazionali"}});
    s.add("a058", {{"zona", "10"}, {"descr", "Italia nord"}});
    s.add("a058", {{"zona", "20"}, {"descr", "Germania"}});

    const struct {
        const char* sotconto;
        const char* keyrag;
        const char* nome;
        const char* citta;
        const char* provincia;
        const char* nazione;
        const char* pagamento;
        const char* agente;
        const char* linea;
        const char* lingua;
        const char* area;  // sales grouping and usual currency: the customer's price list
        const char* divisa;
    } clienti[] = {
        {"0000101", "ROSSIA", "Rossi Abbigliamento Srl", "Milano", "MI", "ITALIA", "RB30", "10001", "U1", "1",
         "ITA", "EUR"},
        {"0000102", "BOUTIQ", "Boutique Eleganza", "Como", "CO", "ITALIA", "RB60", "10001", "D1", "1", "ITA",
         "EUR"},
        {"0000103", "MODAST", "Moda Stile Snc", "Torino", "TO", "ITALIA", "RB30", "10002", "U1", "1", "ITA",
         "EUR"},
        {"0000104", "CASAMO", "Casa della Moda", "Alba", "CN", "ITALIA", "BB00", "10002", "D1", "1", "ITA",
         "EUR"},
        {"0000105", "KAUFHA", "Kaufhaus Schön GmbH", "München", "", "GERMANIA", "BB00", "20001", "U1", "D",
         "EUR", "EUR"},
        {"0000106", "MODEHA", "Modehaus Weber", "Köln", "", "GERMANIA", "RB60", "20001", "D1", "D", "EUR",
         "EUR"},
    };
    // Each customer gives one row in a101, cinf and csca, joined by the same nine-digit code: "10"
    // before "0000101" makes "100000101". The tax number skips the first three characters of the
    // same text, giving "0123456" plus "0101". Amounts include leading blanks because record()
    // would otherwise put them at the left of the field.
    for (const auto& c : clienti) {
        s.add("a101", {{"keyrag", c.keyrag},
                       {"ragione_sociale1", c.nome},
                       {"Indirizzo", "Via del Corso 10"},
                       {"CAP", "20100"},
                       {"Localita", c.citta},
                       {"Provincia", c.provincia},
                       {"Nazione", c.nazione},
                       {"Telefono", "02 1234567"},
                       {"Pagamento", c.pagamento},
                       {"Agente", c.agente},
                       {"Resa", "FRA"},
                       {"Spedizioniere", "BRT"},
                       {"Lingua", c.lingua},
                       {"area_vend", c.area},
                       {"div_abi", c.divisa},
                       {"Cint", c.linea},
                       {"Partita_Iva", std::string("0123456") + (c.sotconto + 3)},
                       {"Importo_Fido", "     50000,00"},
                       {"Cliente", std::string("10") + c.sotconto}});
        s.add("cinf", {{"cliente", std::string("10") + c.sotconto},
                       {"keyrag", c.keyrag},
                       {"tipo", "S"},
                       {"scadenza", "20261231"},
                       {"importo", "         1500,00"}});
        s.add("csca", {{"tipo", "C"},
                       {"tiporec", "1"},
                       {"cliente", std::string("10") + c.sotconto},
                       {"keyrag", c.keyrag},
                       {"divisa", "EUR"},
                       {"agente", c.agente},
                       {"nazione", c.nazione},
                       {"partita", "000123"},
                       {"importo", "          1500,00"},
                       {"scadenza", "20261231"},
                       {"descrizione", "Fattura 123 del 30/09/2026"},
                       {"data_documento", "20260930"}});
    }
    // The extra destination and the note below belong to the first customer, through the code
    // composed in the loop above. They must follow if that customer's code changes.
    s.add("a064", {{"Cliente", "100000101"},
                   {"Destinazione", "1"},
                   {"Ragionesociale", "Rossi Abbigliamento - magazzino"},
                   {"Indirizzo", "Via dei Magazzini 3"},
                   {"cap", "20090"},
                   {"Provincia", "MI"},
                   {"Localita", "Segrate"},
                   {"Nazione", "ITALIA"}});
    s.add("a017", {{"keyid", "CL"}, {"codice", "100000101"}, {"nota1", "Consegna solo al mattino"}});
}

void collezioni(Insieme& s) {
    const struct {
        const char* codice;
        const char* ita;
        const char* ing;
    } componenti[] = {{"WO", "LANA", "WOOL"},     {"PL", "POLIESTERE", "POLYESTER"},
                      {"CO", "COTONE", "COTTON"}, {"CM", "CAMMELLO", "CAMEL"},
                      {"SE", "SETA", "SILK"},     {"EA", "ELASTAN", "ELASTANE"}};
    for (const auto& c : componenti)
        s.add("a060", {{"Codice", c.codice},
                       {"Comp_Ita", c.ita},
                       {"Comp_Ing", c.ing},
                       {"Comp_Ted", c.ing},
                       {"Comp_Fra", c.ing},
                       {"Comp_Spa", c.ita}});
    s.add("a061", {{"Codice", "A"}, {"Costo_Ita", "STANDARD"}, {"Costo_Ing", "STANDARD"}});
    s.add("a061", {{"Codice", "B"}, {"Costo_Ita", "SPECIALE"}, {"Costo_Ing", "SPECIAL"}});
    // These serials are the nine-digit forms of GIACCA-LANA and ABITO-CREPE in kArticoli, written
    // out by hand, so they have to be kept in step with that table.
    s.add("a065", {{"Serial", "000100101"}, {"Componente", "000000001"}});
    s.add("a065", {{"Serial", "000200201"}, {"Componente", "000000002"}});
    // The two size scales are picked by the CodiceTaglia of each article: "01" for PE27U and "02"
    // for every other collection. The second has five sizes, so its sixth field stays blank.
    s.add("a066", {{"Codice", "01"},
                   {"Taglia1", "44"},
                   {"Taglia2", "46"},
                   {"Taglia3", "48"},
                   {"Taglia4", "50"},
                   {"Taglia5", "52"},
                   {"Taglia6", "54"}});
    s.add("a066", {{"Codice", "02"},
                   {"Taglia1", "XS"},
                   {"Taglia2", "S"},
                   {"Taglia3", "M"},
                   {"Taglia4", "L"},
                   {"Taglia5", "XL"}});

    const char* colori[] = {"001", "002", "003", "004"};
    int serialColore = 1;
    for (const auto& a : kArticoli) {
        // Building a string makes this compare the text; two `const char*` operands would compare
        // addresses.
        const bool uomo = std::string(a.collezione) == "PE27U";
        s.add("a300", {{"Articolo", a.codice},
                       {"Serial", cifre(a.serial, 9)},
                       {"Descrizione", a.descrizione},
                       {"Perc1", a.perc1},
                       {"Comp1", a.comp1},
                       {"Perc2", a.perc2},
                       {"Comp2", a.comp2},
                       {"Peso", "0320"},
                       {"Altezza", "150"},
                       {"Cartella_Col_Ita", "CARTELLA " + std::string(a.collezione)},
                       {"Famiglia", uomo ? "UOM" : "DON"},
                       {"Magazzino", "S"},
                       {"UM", "PZ"},
                       {"CodiceTaglia", uomo ? "01" : "02"}});
        // Every article gets all four colours. The first three take cost code A and the fourth B,
        // with colour types 1 to 4 and stock of 10, 20, 30 and 40 pieces. The price loop below
        // covers each type with both cost codes, so every combination written here has a price.
        // The bound must match the size of `colori`.
        for (int i = 0; i < 4; ++i) {
            const std::string colore = std::string(colori[i]);
            s.add("a062", {{"Articolo", a.codice},
                           {"Colore", colore},
                           {"Codi_Costo", i < 3 ? "A" : "B"},
                           {"Tipo_COlore", std::to_string(i + 1)}});
            s.add("f304", {{"articolo", a.codice},
                           {"colore", colore},
                           {"1sc_mag_pz", cifre(10 * (i + 1), 7)},
                           {"campionario_mt", "      2,00"}});
        }
    }
    // The colours are shared by all articles, so they are written once, after the article loop,
    // with serials running from 000000001 to 000000004.
    for (const char* colore : colori)
        s.add("a063", {{"Colore", colore}, {"Serial", cifre(serialColore++, 9)}});

    for (const auto& t : kTestate)
        s.add("f314", {{"Cod_List", t.collezione},
                       {"Raggr", t.raggr},
                       {"Divisa", t.divisa},
                       {"um", "PZ"},
                       {"desc1", std::string("LISTINO ") + t.collezione + " " + t.descRaggr},
                       {"desc_raggr", t.descRaggr},
                       {"scelta_coll", "PRIMA SCELTA"},
                       {"lingua", std::string(t.divisa) == "USD" ? "E" : "1"},
                       {"Codice", t.codice}});
    // Price rows: every article of the header's collection, four colour
    // types and two cost codes, 240 rows in all.
    for (const auto& t : kTestate)
        for (const auto& a : kArticoli) {
            if (std::string(a.collezione) != t.collezione)
                continue;
            for (int tipo = 1; tipo <= 4; ++tipo)
                for (const char* costo : {"A", "B"}) {
                    // For GIACCA-LANA (serial ending in 01), type 1 and cost A, this is 80 + 15 +
                    // 5 = 100, and cost B makes it 112.5. The header's factor is applied
                    // afterwards, so the EUROPA list shows 110,00 for the first.
                    const double base =
                        80.0 + double(a.serial % 100) * 15.0 + tipo * 5.0 + (costo[0] == 'B' ? 12.5 : 0.0);
                    // Eight wide, two decimals, a decimal comma ("  123,45").
                    char testo[16];
                    // to_chars ignores the locale, so the separator is always a point and the
                    // replacement below always finds one. It writes no terminator, hence the
                    // string is built from the returned end pointer. The dearest row, 187.5 at
                    // factor 1.3, fits the buffer easily.
                    const auto fine = std::to_chars(testo, testo + sizeof testo, base * t.fattore,
                                                    std::chars_format::fixed, 2)
                                          .ptr;
                    std::string prezzo(testo, fine);
                    prezzo.replace(prezzo.find('.'), 1, ",");
                    // "110,00" has six characters and gets two blanks in front. The test keeps the
                    // unsigned subtraction from wrapping round should a price ever be longer than
                    // eight.
                    prezzo.insert(0, prezzo.size() < 8 ? 8 - prezzo.size() : 0, ' ');
                    s.add("f315", {{"Cod_List", t.collezione},
                                   {"Raggr", t.raggr},
                                   {"Divisa", t.divisa},
                                   {"um", "PZ"},
                                   {"Serial", cifre(a.serial, 6)},
                                   {"Tipo_Colore", std::to_string(tipo)},
                                   {"Codi_Costo", costo},
                                   {"Prezzo", prezzo},
                                   {"Des_Costo", costo[0] == 'A' ? "STANDARD" : "SPECIALE"},
                                   {"Codice", t.codice}});
                }
        }
    // Agents and zones here repeat codes written to a052 and a058 by anagrafici.
    for (const auto& [collezione, area, agente, zona] :
         {std::tuple{"PE27U", "IT", "10001", "10"}, std::tuple{"PE27U", "IT", "10002", "10"},
          std::tuple{"PE27U", "US", "20001", "20"}, std::tuple{"PE27D", "IT", "10001", "10"},
          std::tuple{"PE27D", "EU", "20001", "20"}})
        s.add("f316",
              {{"Collezione", collezione}, {"AreaDiVendita", area}, {"Agente", agente}, {"Zona", zona}});
}

}  // namespace

// Builds everything in memory without touching the disk. The two fillers write to different files,
// so their order does not affect the result; within a file, records keep the order in which they
// were added.
std::map<std::string, std::string> CampioniHost() {
    Insieme s;
    anagrafici(s);
    collezioni(s);
    // This file is quoted, comma-separated text ending in CR LF, so it bypasses record() and the
    // layouts. Nothing converts its text, which therefore has to stay plain ASCII.
    s.files_["ditta"] = "\"01\",\"CONFEZIONI CAMPIONE SPA\"\r\n";
    return s.files_;
}

// Creates the folder if needed and replaces files of the same name, leaving others in place. A
// failure throws at once, so the files already written remain and the rest are not attempted.
void ScriviCampioni(const std::filesystem::path& cartella) {
    std::filesystem::create_directories(cartella);
    for (const auto& [nome, bytes] : CampioniHost()) {
        // Binary mode keeps the bytes as built; in text mode Windows would turn each LF into CR LF
        // and spoil the line end in "ditta".
        std::ofstream out(cartella / nome, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        // A file that could not be opened is caught here too, since the stream is then already
        // failed and the write does nothing.
        if (!out)
            throw Error(errnum::PathFileAccess, "Cannot write " + (cartella / nome).string());
    }
}

}  // namespace kaldu::samples

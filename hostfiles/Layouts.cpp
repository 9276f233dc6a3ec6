// The layouts of the customer-side host files (customers, payment and
// delivery terms with their translations, agents, carriers, notes, zones,
// destinations), of exposure, due dates and stock, and of the collection
// files (compositions, cost codes, colours, colour serials, themes, sizes,
// articles, price-list headers and rows, sales areas), side by side, with
// the few rules that are a loader's own.
#include "hostfiles/Layouts.h"

#include "core/Vb.h"
#include "hostfiles/Conversioni.h"
#include "hostfiles/Listini.h"
#include "platform/Error.h"
#include "platform/TextCase.h"

#include <charconv>

namespace kaldu::hostfiles {

namespace {

// Document language: a digit 1 to 5 stays; D, E and F (German, English,
// French) become 3, 2 and 4; anything else, a blank included, is Italian.
bool linguaDocumento(const RuleInput& in, std::string& out) {
    const std::string_view field = in.field;
    const std::string codice = core::Trim(field);
    if (codice == "1" || codice == "2" || codice == "3" || codice == "4" || codice == "5")
        out.assign(field);
    else if (codice == "D")
        out.assign("3");
    else if (codice == "E")
        out.assign("2");
    else if (codice == "F")
        out.assign("4");
    else
        out.assign("1");
    return true;
}

// The customer's product line; one blank for a company without lines.
bool lineaCliente(const RuleInput& in, std::string& out) {
    if (in.context.aziendaHaLinee)
        out.assign(in.field);
    else
        out.assign(" ");
    return true;
}

// Exposure rows are numbered by the record they come from, so a refused
// row still uses up its number.
bool progressivo(const RuleInput& in, std::string& out) {
    out = core::Format(double(in.recordNumber), "000000000");
    return true;
}

// ---- Collection files ----

// A field is blank when nothing is left once its blanks are trimmed.
bool vuoto(std::string_view field) {
    return field.find_first_not_of(' ') == std::string_view::npos;
}

// A field of blanks and at least one digit, as most numeric fields of the
// host are: its number, read without the general text-to-number rules.
bool soloCifre(std::string_view field, std::int64_t& n) {
    n = 0;
    bool cifre = false;
    for (char c : field) {
        if (c == ' ')
            continue;
        if (c < '0' || c > '9' || n > 99999999)
            return false;
        n = n * 10 + (c - '0');
        cifre = true;
    }
    return cifre;
}

// n in `width` digits with leading zeros, as Format with "0000" gives it.
void zeriAvanti(std::int64_t n, std::size_t width, std::string& out) {
    out = std::to_string(n);
    if (out.size() < width)
        out.insert(0, width - out.size(), '0');
}

// A text of n blanks, n up to 80, for the columns filled with blanks.
const char* blanks(std::size_t n) {
    static const std::string kBlanks(80, ' ');
    return kBlanks.c_str() + (kBlanks.size() - n);
}

// Companies whose name holds "BREVSO" carry the colour's design in the last
// character of the colour code.
bool disegnoNelColore(const LoadContext& context) {
    return core::UCase(context.ragioneSociale).find("BREVSO") != std::string::npos;
}

bool coloreAlfanumerico(const RuleInput& in, std::string& out) {
    out.assign(in.field);
    if (disegnoNelColore(in.context) && !out.empty())
        out.back() = ' ';
    return true;
}

bool disegno(const RuleInput& in, std::string& out) {
    out.assign(disegnoNelColore(in.context) ? in.field : " ");
    return true;
}

// The serial is stored as read; one above the threshold marks the company
// as working with alphanumeric series.
bool serialColore(const RuleInput& in, std::string& out) {
    out.assign(in.field);
    if (serialeAlfanumerico(in.field))
        in.state.flagged = true;
    return true;
}

// An article serial is a whole number; a text that is not one is refused.
bool serialArticolo(const RuleInput& in, std::string& out) {
    out = core::CStr(std::int64_t(core::CLng(in.field)));
    return true;
}

bool pesoPredefinito(const RuleInput& in, std::string& out) {
    out.assign(vuoto(in.field) ? "0000" : in.field);
    return true;
}

bool altezzaPredefinita(const RuleInput& in, std::string& out) {
    out.assign(vuoto(in.field) ? "000" : in.field);
    return true;
}

constexpr int kOffsetPeso = 131, kOffsetPeso2 = 135, kOffsetAltezza = 153, kOffsetAltezza2 = 156;

// The host's value, or else the conversion of two fields of `larghezza`
// bytes at `primo` and `secondo`: the ounces per yard of the two weights,
// the inches of the two heights. A blank when the conversion gives nothing.
template <std::string (*converti)(std::string_view, std::string_view), int primo, int secondo, int larghezza>
bool oppureConvertito(const RuleInput& in, std::string& out) {
    if (!vuoto(in.field)) {
        out.assign(in.field);
        return true;
    }
    out = core::Trim(converti(in.record.substr(primo, larghezza), in.record.substr(secondo, larghezza)));
    if (out.empty())
        out = " ";
    return true;
}
constexpr FieldRule pesoInOnce = oppureConvertito<PesoInOnce, kOffsetPeso, kOffsetPeso2, 4>;
constexpr FieldRule altezzaInPollici = oppureConvertito<AltezzaInPollici, kOffsetAltezza, kOffsetAltezza2, 3>;

// Only "S" (blanks around it allowed) marks a stocked article.
bool magazzino(const RuleInput& in, std::string& out) {
    out.assign(core::Trim(in.field) == "S" ? in.field : "  ");
    return true;
}

// The size code is kept only for ready-made garments (company type 3).
bool codiceTaglia(const RuleInput& in, std::string& out) {
    out.assign(in.context.tipologia == 3 ? in.field : "  ");
    return true;
}

// One firm keeps the minimum cut in the first characters of the French
// colour card, written with the Italian decimal comma; the others leave
// the column at its default. A text that is no number is refused.
bool taglioMinimo(const RuleInput& in, std::string& out) {
    if (core::Trim(core::Left(core::UCase(in.context.ragioneSociale), 8)) != "MORANDEL")
        return false;
    const double v = core::CDbl(in.field, core::kItalian);
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.assign(buffer, end);
    return true;
}

// A key field of a price-list header the host left blank becomes "X", and
// the loader says so after the load.
bool xSeVuoto(const RuleInput& in, std::string& out) {
    if (!vuoto(in.field)) {
        out.assign(in.field);
        return true;
    }
    in.state.flagged = true;
    out.assign("X");
    return true;
}

// The header code the host gave, as four digits, or else the next of the
// run's counter (a 16-bit counter, as the host-side numbering has it).
bool codiceDaContatore(const RuleInput& in, std::string& out) {
    if (core::Val(in.field) != 0) {
        out = core::Format(in.field, "0000");
        return true;
    }
    if (in.state.counter >= 32767)
        throw Error(errnum::Overflow, "More than 32767 price-list headers without a code");
    out = core::Format(double(++in.state.counter), "0000");
    return true;
}

constexpr int kOffsetCodiceRiga = 45;

// The header of a price row: by the row's header code when it holds a
// number, else by its key, a blank key field reading as "X" padded with
// blanks. Resolved once per record and shared by the rules of the record.
const Testata* testataDellaRiga(const RuleInput& in) {
    LoadState& st = in.state;
    if (st.resolvedRecord == in.recordNumber)
        return st.resolved;
    st.resolvedRecord = in.recordNumber;
    st.resolved = nullptr;
    const TestateListini* testate = in.context.testate;
    const std::string_view codice = in.record.substr(kOffsetCodiceRiga, 4);
    std::int64_t numero = 0;
    if (soloCifre(codice, numero) ? numero != 0 : core::Val(codice) != 0) {
        if (!testate)
            return nullptr;
        if (numero != 0)
            zeriAvanti(numero, 4, st.scratch);
        else
            st.scratch = codiceTestata(codice);
        st.resolved = testate->perCodice(st.scratch);
        return st.resolved;
    }
    struct Campo {
        std::size_t offset, width;
    };
    static constexpr Campo kChiave[] = {{0, 5}, {5, 7}, {12, 5}, {17, 2}};
    std::string_view parti[4];
    std::string riempite[4];
    for (int i = 0; i < 4; ++i) {
        parti[i] = in.record.substr(kChiave[i].offset, kChiave[i].width);
        if (vuoto(parti[i])) {
            st.flagged = true;
            riempite[i] = "X" + std::string(kChiave[i].width - 1, ' ');
            parti[i] = riempite[i];
        }
    }
    if (testate)
        st.resolved = testate->perChiave(parti[0], parti[1], parti[2], parti[3], st.scratch);
    return st.resolved;
}

// A key column of the row's header; blanks of its width when none.
template <std::string Testata::*campo, std::size_t larghezza>
bool dallaTestata(const RuleInput& in, std::string& out) {
    const Testata* t = testataDellaRiga(in);
    if (t)
        out.assign(t->*campo);
    else
        out.assign(blanks(larghezza));
    return true;
}

bool codiceDellaTestata(const RuleInput& in, std::string& out) {
    const Testata* t = testataDellaRiga(in);
    out.assign(t ? t->codice : "0000");
    return true;
}

// The price row's article serial, six digits; a text that is no number
// stays as it is and the serial column refuses it.
bool serialListino(const RuleInput& in, std::string& out) {
    std::int64_t n = 0;
    if (soloCifre(in.field, n))
        zeriAvanti(n, 6, out);
    else
        out = core::Format(in.field, "000000");
    return true;
}

Field raw(int offset, int width, const char* column) {
    return {offset, width, column, Fill::Raw};
}
Field trimmed(int offset, int width, const char* column) {
    return {offset, width, column, Fill::Trimmed};
}
Field fixed(const char* column, const char* text) {
    return {0, 0, column, Fill::Fixed, text};
}
Field rule(int offset, int width, const char* column, FieldRule r) {
    return {offset, width, column, Fill::Rule, nullptr, r};
}
Field key(int offset, int width, const char* column) {
    return {offset, width, column, Fill::Key};
}

std::vector<LoaderDef> makeLoaders() {
    // a101: customers. Cliente is the master account and sub-account read as
    // one 9-byte field, TipoFido the two 10-byte halves as one 20-byte field,
    // Zona the first 2 bytes of the agent field. Bytes 0-8, 256-257 and
    // 403-418 are not stored.
    Layout a101{"a101",
                454,
                "Clienti",
                {raw(9, 6, "keyrag"),
                 raw(15, 10, "Attivita"),
                 raw(25, 30, "ragione_sociale1"),
                 raw(55, 30, "ragione_sociale2"),
                 raw(85, 30, "Indirizzo"),
                 raw(115, 5, "CAP"),
                 raw(120, 25, "Localita"),
                 raw(145, 2, "Provincia"),
                 raw(147, 15, "Nazione"),
                 raw(162, 20, "Telefono"),
                 raw(182, 4, "Pagamento"),
                 raw(186, 30, "Banca_app1"),
                 raw(216, 30, "Banca_app2"),
                 raw(246, 5, "abi"),
                 raw(251, 5, "cab"),
                 raw(258, 5, "Agente"),
                 raw(258, 2, "Zona"),
                 raw(263, 4, "Resa"),
                 raw(267, 4, "Spedizioniere"),
                 rule(271, 1, "Lingua", linguaDocumento),
                 raw(272, 1, "sogiva"),
                 rule(273, 2, "Cint", lineaCliente),
                 raw(275, 16, "Codice_Fiscale"),
                 raw(291, 11, "Partita_Iva"),
                 raw(302, 20, "Fax"),
                 raw(322, 20, "TipoFido"),
                 raw(342, 13, "Importo_Fido"),
                 raw(355, 16, "Fatturato_Att"),
                 raw(371, 16, "Fatturato_Prec"),
                 raw(387, 16, "Scaduto"),
                 raw(419, 2, "Mastro"),
                 raw(421, 7, "Sotconto"),
                 raw(428, 2, "Classe1"),
                 raw(430, 5, "Rappr1"),
                 raw(435, 2, "Classe2"),
                 raw(437, 5, "Rappr2"),
                 raw(442, 7, "area_vend"),
                 raw(449, 5, "div_abi"),
                 raw(419, 9, "Cliente"),
                 fixed("cin", " "),
                 fixed("Conto", "            "),
                 fixed("Ordini", "0")}};

    Layout a050{"a050", 69, "pagamenti", {raw(0, 4, "Pagamento"), raw(4, 65, "Descrizione")}};
    // Bytes 4-68 repeat the description of a050 and are not read.
    Layout a050L{"a050L",
                 394,
                 "pagamenti",
                 {key(0, 4, "Pagamento"), raw(69, 65, "Descrizione"), raw(134, 65, "Descrizione_eng"),
                  raw(199, 65, "Descrizione_fra"), raw(264, 65, "Descrizione_ted"),
                  raw(329, 65, "Descrizione_spa")}};

    Layout a051{"a051", 34, "rese", {raw(0, 4, "Resa"), raw(4, 30, "Descr"), fixed("Cod_Trasp", "    ")}};
    Layout a051L{"a051L",
                 184,
                 "rese",
                 {key(0, 4, "Resa"), raw(34, 30, "Descr"), raw(64, 30, "Descr_eng"), raw(94, 30, "Descr_fra"),
                  raw(124, 30, "Descr_ted"), raw(154, 30, "Descr_spa")}};

    Layout a052{"a052",
                172,
                "Agenti",
                {trimmed(0, 5, "Agente"), raw(5, 9, "Conto"), raw(14, 30, "Nominativo"),
                 raw(44, 30, "Indirizzo"), raw(74, 5, "CAP"), raw(79, 25, "Localita"),
                 raw(104, 2, "Provincia"), raw(106, 15, "Nazione"), raw(121, 20, "Fax"),
                 raw(141, 11, "Telex"), raw(152, 20, "Telefono"), fixed("Agente_1", " "),
                 fixed("Agente_2", " "), fixed("Agente_3", " "), fixed("Agente_4", " ")}};

    // The layout of a051: a code of 4 and a text of 30.
    Layout a053{"a053",
                34,
                "spedizionieri",
                {raw(0, 4, "Spedizioniere"), raw(4, 30, "Nominativo"), fixed("Conto", "         ")}};

    Layout a058{"a058", 32, "zone", {raw(0, 2, "zona"), raw(2, 30, "descr"), fixed("Italia_Estero", " ")}};

    // The province comes before the town here, after it in a052.
    Layout a064{"a064",
                117,
                "Destinazioni",
                {raw(0, 9, "Cliente"), raw(9, 1, "Destinazione"), raw(10, 30, "Ragionesociale"),
                 raw(40, 30, "Indirizzo"), raw(70, 5, "cap"), raw(75, 2, "Provincia"),
                 raw(77, 25, "Localita"), raw(102, 15, "Nazione")}};

    Layout a017{"a017",
                205,
                "note",
                {raw(0, 2, "keyid"), raw(2, 10, "serial_104"), raw(12, 9, "codice"), raw(21, 46, "nota1"),
                 raw(67, 46, "nota2"), raw(113, 46, "nota3"), raw(159, 46, "nota4")}};

    Layout cinf{"cinf",
                40,
                "esposizione",
                {raw(0, 9, "cliente"), raw(9, 6, "keyrag"), raw(15, 1, "tipo"), raw(16, 8, "scadenza"),
                 raw(24, 16, "importo"), rule(0, 0, "Progressivo", progressivo)}};

    Layout csca{"csca",
                217,
                "scadenziario",
                {raw(0, 1, "tipo"),
                 raw(1, 1, "tiporec"),
                 raw(2, 9, "cliente"),
                 raw(11, 6, "keyrag"),
                 raw(17, 5, "divisa"),
                 raw(22, 9, "banca"),
                 raw(31, 2, "zona"),
                 raw(33, 5, "agente"),
                 raw(38, 15, "nazione"),
                 raw(53, 6, "partita"),
                 raw(59, 8, "subpartita"),
                 raw(67, 10, "serial_104"),
                 raw(77, 1, "tipo_registrazione"),
                 raw(78, 2, "serie_registrazione"),
                 raw(80, 3, "esercizio_registrazione"),
                 raw(83, 6, "numero_registrazione"),
                 raw(89, 3, "riga_registrazione"),
                 raw(92, 17, "importo"),
                 raw(109, 17, "importo_val"),
                 raw(126, 8, "data_registrazione"),
                 raw(134, 1, "tipo_pagamento"),
                 raw(135, 8, "scadenza"),
                 raw(143, 60, "descrizione"),
                 raw(203, 8, "data_documento"),
                 raw(211, 6, "partitastampa"),
                 fixed("num_scad", "000")}};

    // Unlike the colour file a062, the colour code keeps its blanks here.
    Layout f304{"f304",
                91,
                "giacenze",
                {raw(0, 18, "articolo"), raw(18, 12, "colore"), raw(30, 10, "1sc_mag_mt"),
                 raw(40, 7, "1sc_mag_pz"), raw(47, 10, "1sc_lav_mt"), raw(57, 7, "1sc_lav_pz"),
                 raw(64, 10, "2sc_mt"), raw(74, 7, "2sc_pz"), raw(81, 10, "campionario_mt")}};

    // ---- Collection files ----

    Layout a060{"a060",
                152,
                "Composizioni",
                {raw(0, 2, "Codice"), raw(2, 30, "Comp_Ita"), raw(32, 30, "Comp_Ing"),
                 raw(62, 30, "Comp_Ted"), raw(92, 30, "Comp_Fra"), raw(122, 30, "Comp_Spa")}};

    // The record has no Spanish text: Costo_Spa gets the English one again.
    Layout a061{"a061",
                41,
                "CodiciCosto",
                {raw(0, 1, "Codice"), raw(1, 10, "Costo_Ita"), raw(11, 10, "Costo_Ing"),
                 raw(21, 10, "Costo_Ted"), raw(31, 10, "Costo_Fra"), raw(11, 10, "Costo_Spa")}};

    // Unlike the stock file f304, the colour code loses its blanks here.
    Layout a062{"a062",
                32,
                "Colori",
                {raw(0, 18, "Articolo"), trimmed(18, 12, "Colore"), raw(30, 1, "Codi_Costo"),
                 raw(31, 1, "Tipo_COlore"), fixed("des_colore", blanks(10))}};

    // The serial stays text: it may hold letters or an exponent.
    Layout a063{"a063",
                21,
                "ColoriAlfanumerici",
                {rule(0, 12, "Colore", coloreAlfanumerico), rule(12, 9, "Serial", serialColore),
                 rule(11, 1, "Disegno", disegno)}};

    Layout a065{"a065", 18, "Temi", {raw(0, 9, "Serial"), raw(9, 9, "Componente")}};

    Layout a066{"a066",
                77,
                "Taglie",
                {raw(0, 2, "Codice"), raw(2, 5, "Taglia1"), raw(7, 5, "Taglia2"), raw(12, 5, "Taglia3"),
                 raw(17, 5, "Taglia4"), raw(22, 5, "Taglia5"), raw(27, 5, "Taglia6"), raw(32, 5, "Taglia7"),
                 raw(37, 5, "Taglia8"), raw(42, 5, "Taglia9"), raw(47, 5, "Taglia10"), raw(52, 5, "Taglia11"),
                 raw(57, 5, "Taglia12"), raw(62, 5, "Taglia13"), raw(67, 5, "Taglia14"),
                 raw(72, 5, "Taglia15")}};

    // Articles. The field at 293 gives the unit of measure (its first two
    // bytes) and the size code (its last two); the French colour card at
    // 263 also gives one firm's minimum cut.
    Layout a300{"a300",
                325,
                "Articoli",
                {rule(18, 9, "Serial", serialArticolo),
                 raw(0, 18, "Articolo"),
                 raw(27, 30, "Descrizione"),
                 raw(57, 30, "Descrizione2"),
                 raw(95, 4, "Perc1"),
                 raw(99, 2, "Comp1"),
                 raw(101, 4, "Perc2"),
                 raw(105, 2, "Comp2"),
                 raw(107, 4, "Perc3"),
                 raw(111, 2, "Comp3"),
                 raw(113, 4, "Perc4"),
                 raw(117, 2, "Comp4"),
                 raw(119, 4, "Perc5"),
                 raw(123, 2, "Comp5"),
                 raw(125, 4, "Perc6"),
                 raw(129, 2, "Comp6"),
                 rule(kOffsetPeso, 4, "Peso", pesoPredefinito),
                 rule(kOffsetPeso2, 4, "Peso2", pesoPredefinito),
                 rule(139, 14, "Peso_Oz", pesoInOnce),
                 rule(kOffsetAltezza, 3, "Altezza", altezzaPredefinita),
                 rule(kOffsetAltezza2, 3, "Altezza2", altezzaPredefinita),
                 rule(159, 14, "Altezza_YD", altezzaInPollici),
                 raw(173, 30, "Cartella_Col_Ita"),
                 raw(203, 30, "Cartella_Col_Ing"),
                 raw(233, 30, "Cartella_Col_Ted"),
                 raw(263, 30, "Cartella_Col_Fra"),
                 fixed("Cartella_Col_Spa", " "),
                 raw(323, 2, "Codice_Cart"),
                 fixed("Nota1", blanks(79)),
                 fixed("Nota2", blanks(79)),
                 fixed("Nota3", blanks(79)),
                 raw(87, 3, "Famiglia"),
                 fixed("Descr_Famiglia", blanks(30)),
                 fixed("Cat_Merc", " "),
                 rule(90, 2, "Magazzino", magazzino),
                 raw(293, 2, "UM"),
                 fixed("Titolo", blanks(8)),
                 fixed("Class_Art", blanks(2)),
                 fixed("Tar_dog", blanks(9)),
                 raw(92, 3, "Raggr_Fisc"),
                 rule(321, 2, "CodiceTaglia", codiceTaglia),
                 rule(263, 5, "TaglioMinimo", taglioMinimo)}};

    // Price-list headers. The checks against the event's collections come
    // first (ImportaTestateListini).
    Layout f314{"f314",
                129,
                "Testata_Listini",
                {rule(0, 5, "Cod_List", xSeVuoto), rule(5, 7, "Raggr", xSeVuoto),
                 rule(12, 5, "Divisa", xSeVuoto), rule(17, 2, "um", xSeVuoto), raw(19, 60, "desc1"),
                 rule(79, 15, "desc_raggr", xSeVuoto), raw(94, 30, "scelta_coll"),
                 rule(124, 1, "lingua", linguaDocumento), rule(125, 4, "Codice", codiceDaContatore),
                 fixed("tipo", " "), fixed("Stagione", blanks(4))}};

    // Price rows: the four key columns and the code come from the header
    // the row resolves to (bytes 0-18 and 45-48 name it).
    Layout f315{"f315",
                49,
                "Articoli_In_Listino",
                {rule(0, 5, "Cod_List", dallaTestata<&Testata::codList, 5>),
                 rule(5, 7, "Raggr", dallaTestata<&Testata::raggr, 7>),
                 rule(12, 5, "Divisa", dallaTestata<&Testata::divisa, 5>),
                 rule(17, 2, "um", dallaTestata<&Testata::um, 2>), rule(45, 4, "Codice", codiceDellaTestata),
                 rule(19, 6, "Serial", serialListino), raw(25, 1, "Tipo_Colore"), raw(26, 1, "Codi_Costo"),
                 raw(27, 8, "Prezzo"), raw(35, 10, "Des_Costo")}};

    Layout f316{
        "f316",
        14,
        "AreeVenditaAgenteZona",
        {raw(0, 5, "Collezione"), raw(5, 2, "AreaDiVendita"), raw(7, 5, "Agente"), raw(12, 2, "Zona")}};

    // Customer-side files in the order of their import, then the collection
    // files in theirs (stock among them).
    return {
        {"ImportaClienti", a101, std::nullopt, "DELETE FROM Clienti WHERE sotconto NOT LIKE 'n%'"},
        {"ImportaPagamenti", a050, a050L, "DELETE FROM pagamenti"},
        {"ImportaRese", a051, a051L, "DELETE FROM rese"},
        {"ImportaAgenti", a052, std::nullopt, "DELETE FROM Agenti"},
        {"ImportaSpedizionieri", a053, std::nullopt, "DELETE FROM spedizionieri"},
        {"ImportaScadenziario", csca, std::nullopt, "DELETE FROM scadenziario"},
        {"ImportaEsposizione", cinf, std::nullopt, "DELETE FROM esposizione"},
        {"ImportaNote", a017, std::nullopt, "DELETE FROM [note]"},
        {"ImportaZone", a058, std::nullopt, "DELETE FROM zone"},
        {"ImportaDestinazioni", a064, std::nullopt, "DELETE FROM Destinazioni"},
        {"ImportaTestateListini", f314, std::nullopt, "DELETE FROM Testata_Listini"},
        {"ImportaComposizioni", a060, std::nullopt, "DELETE FROM Composizioni"},
        {"ImportaCodiciCosto", a061, std::nullopt, "DELETE FROM CodiciCosto"},
        {"ImportaColori", a062, std::nullopt, "DELETE FROM Colori"},
        {"ImportaColoriAlfanumerici", a063, std::nullopt, "DELETE FROM ColoriAlfanumerici"},
        {"ImportaArticoli", a300, std::nullopt, "DELETE FROM Articoli"},
        {"ImportaArticoliInListino", f315, std::nullopt, "DELETE FROM Articoli_In_Listino"},
        {"ImportaGiacenze", f304, std::nullopt, "DELETE FROM giacenze"},
        {"ImportaTemi", a065, std::nullopt, "DELETE FROM Temi"},
        {"ImportaAreeVenditaAgenteZona", f316, std::nullopt, "DELETE FROM AreeVenditaAgenteZona"},
        {"ImportaTaglie", a066, std::nullopt, "DELETE FROM Taglie", true},
    };
}

}  // namespace

const Field* Layout::key() const noexcept {
    for (const auto& f : fields)
        if (f.fill == Fill::Key)
            return &f;
    return nullptr;
}

const std::vector<LoaderDef>& Loaders() {
    static const std::vector<LoaderDef> all = makeLoaders();
    return all;
}

const LoaderDef* findLoader(std::string_view nameOrFile) {
    for (const auto& l : Loaders()) {
        if (platform::equalsNoCase(nameOrFile, l.name) || platform::equalsNoCase(nameOrFile, l.main.file) ||
            (l.translation && platform::equalsNoCase(nameOrFile, l.translation->file)))
            return &l;
    }
    return nullptr;
}

}  // namespace kaldu::hostfiles

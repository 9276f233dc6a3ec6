// The layouts of the customer-side host files (customers, payment and
// delivery terms with their translations, agents, carriers, notes, zones,
// destinations), of exposure, due dates and stock, side by side, with the
// few rules that are a loader's own.
#include "hostfiles/Layouts.h"

#include "core/Vb.h"
#include "platform/TextCase.h"

namespace kaldu::hostfiles {

namespace {

// Document language: a digit 1 to 5 stays; D, E and F (German, English,
// French) become 3, 2 and 4; anything else, a blank included, is Italian.
void linguaDocumento(std::string_view field, std::int32_t, const LoadContext&, std::string& out) {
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
}

// The customer's product line; one blank for a company without lines.
void lineaCliente(std::string_view field, std::int32_t, const LoadContext& context, std::string& out) {
    if (context.aziendaHaLinee)
        out.assign(field);
    else
        out.assign(" ");
}

// Exposure rows are numbered by the record they come from, so a refused
// row still uses up its number.
void progressivo(std::string_view, std::int32_t recordNumber, const LoadContext&, std::string& out) {
    out = core::Format(double(recordNumber), "000000000");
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

    // Customer-side files in the order of their import, then stock.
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
        {"ImportaGiacenze", f304, std::nullopt, "DELETE FROM giacenze"},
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

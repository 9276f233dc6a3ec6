// Print parameters of the offers of one company at one fair event for one
// product line: heading, address lines, season, footers and delivery texts
// in five languages, optional blocks, report name and margins. One row per
// company, event and line in table "ParametriPerAzienda/ManifestazioneLinea";
// Update writes it.
#pragma once

#include "model/RecordFields.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kaldu::model {

class ParametriStampa {
public:
    std::string CodiceAzienda;
    std::int32_t Manifestazione = 0;
    std::string Linea;
    std::string Intestazione;  // heading of the offer print
    // The sixteen address lines.
    std::string indirizzo1, Indirizzo2, Indirizzo3, Indirizzo4, Indirizzo5, Indirizzo6, Indirizzo7,
        Indirizzo8;
    std::string Indirizzo9, Indirizzo10, Indirizzo11, Indirizzo12, Indirizzo13, Indirizzo14, Indirizzo15,
        Indirizzo16;
    std::string Stagione;
    // Page footers in Italian, English, German, French and Spanish: the
    // standard block and two further ones.
    std::string PieDiPaginaIta, PieDiPaginaIng, PieDiPaginaTed, PieDiPaginaFra, PieDiPaginaSpa;
    std::string PieDiPaginaItaBis1, PieDiPaginaIngBis1, PieDiPaginaTedBis1, PieDiPaginaFraBis1,
        PieDiPaginaSpaBis1;
    std::string PieDiPaginaItaBis2, PieDiPaginaIngBis2, PieDiPaginaTedBis2, PieDiPaginaFraBis2,
        PieDiPaginaSpaBis2;
    // Two delivery-date lines per language.
    std::string ConsegnaIta1, ConsegnaIta2, ConsegnaIng1, ConsegnaIng2, ConsegnaTed1, ConsegnaTed2;
    std::string ConsegnaFra1, ConsegnaFra2, ConsegnaSpa1, ConsegnaSpa2;
    bool Pagamento = false;          // standard payment terms
    bool Resa = false;               // delivery terms
    bool Spedizioniere = false;      // standard carrier
    bool PagamentoCamp = false;      // payment terms for sample orders
    bool SpedizioniereCamp = false;  // carrier for sample orders
    bool agente = false;             // column Agente
    bool DesArticolo = false;        // second article description; column 2DesArticolo
    bool TotaleOrdine = false;       // order total; column Totale
    std::string ReportStampa;        // report file that prints the offer
    double Top = 0;                  // top margin, cm; column TOP
    double BOTTOM = 0;               // bottom margin, cm

    // Writes all 57 columns, texts as they stand, into the row of
    // CodiceAzienda, Manifestazione and Linea, added when missing. Errors
    // reach the caller. DatabaseCorrente ends open on the configuration
    // database.
    void Update() const;

    // The columns of the row, in the order Update writes them.
    static const std::vector<CampoRecord<ParametriStampa>>& Campi();
};

}  // namespace kaldu::model

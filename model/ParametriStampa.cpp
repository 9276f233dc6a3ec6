// Print parameters and their row in "ParametriPerAzienda/ManifestazioneLinea".
#include "model/ParametriStampa.h"

#include "model/ConfigDb.h"

namespace kaldu::model {

namespace {
constexpr const char* kTabella = "ParametriPerAzienda/ManifestazioneLinea";
using P = ParametriStampa;
}  // namespace

// Update writes what is listed here and nothing else: a member added to the class without an entry
// stays in memory only. A misspelt member is stopped by the compiler, a misspelt column name is
// not.
const std::vector<CampoRecord<P>>& ParametriStampa::Campi() {
    // No entry names a conversion, so each column is written and can also be read. The column
    // 2DesArticolo needs a member of another name, since a C++ identifier cannot begin with a
    // digit.
    static const std::vector<CampoRecord<P>> campi = {
        {"Azienda", &P::CodiceAzienda},
        {"Manifestazione", &P::Manifestazione},
        {"Linea", &P::Linea},
        {"Intestazione", &P::Intestazione},
        {"Indirizzo1", &P::indirizzo1},
        {"Indirizzo2", &P::Indirizzo2},
        {"Indirizzo3", &P::Indirizzo3},
        {"Indirizzo4", &P::Indirizzo4},
        {"Indirizzo5", &P::Indirizzo5},
        {"Indirizzo6", &P::Indirizzo6},
        {"Indirizzo7", &P::Indirizzo7},
        {"Indirizzo8", &P::Indirizzo8},
        {"Indirizzo9", &P::Indirizzo9},
        {"Indirizzo10", &P::Indirizzo10},
        {"Indirizzo11", &P::Indirizzo11},
        {"Indirizzo12", &P::Indirizzo12},
        {"Indirizzo13", &P::Indirizzo13},
        {"Indirizzo14", &P::Indirizzo14},
        {"Indirizzo15", &P::Indirizzo15},
        {"Indirizzo16", &P::Indirizzo16},
        {"Stagione", &P::Stagione},
        {"PieDiPaginaIta", &P::PieDiPaginaIta},
        {"PieDiPaginaIng", &P::PieDiPaginaIng},
        {"PieDiPaginaTed", &P::PieDiPaginaTed},
        {"PieDiPaginaFra", &P::PieDiPaginaFra},
        {"PieDiPaginaSpa", &P::PieDiPaginaSpa},
        {"PieDiPaginaItaBis1", &P::PieDiPaginaItaBis1},
        {"PieDiPaginaIngBis1", &P::PieDiPaginaIngBis1},
        {"PieDiPaginaTedBis1", &P::PieDiPaginaTedBis1},
        {"PieDiPaginaFraBis1", &P::PieDiPaginaFraBis1},
        {"PieDiPaginaSpaBis1", &P::PieDiPaginaSpaBis1},
        {"PieDiPaginaItaBis2", &P::PieDiPaginaItaBis2},
        {"PieDiPaginaIngBis2", &P::PieDiPaginaIngBis2},
        {"PieDiPaginaTedBis2", &P::PieDiPaginaTedBis2},
        {"PieDiPaginaFraBis2", &P::PieDiPaginaFraBis2},
        {"PieDiPaginaSpaBis2", &P::PieDiPaginaSpaBis2},
        {"ConsegnaIta1", &P::ConsegnaIta1},
        {"ConsegnaIta2", &P::ConsegnaIta2},
        {"ConsegnaIng1", &P::ConsegnaIng1},
        {"ConsegnaIng2", &P::ConsegnaIng2},
        {"ConsegnaTed1", &P::ConsegnaTed1},
        {"ConsegnaTed2", &P::ConsegnaTed2},
        {"ConsegnaFra1", &P::ConsegnaFra1},
        {"ConsegnaFra2", &P::ConsegnaFra2},
        {"ConsegnaSpa1", &P::ConsegnaSpa1},
        {"ConsegnaSpa2", &P::ConsegnaSpa2},
        {"Pagamento", &P::Pagamento},
        {"Resa", &P::Resa},
        {"Spedizioniere", &P::Spedizioniere},
        {"PagamentoCamp", &P::PagamentoCamp},
        {"SpedizioniereCamp", &P::SpedizioniereCamp},
        {"Agente", &P::agente},
        {"2DesArticolo", &P::DesArticolo},
        {"Totale", &P::TotaleOrdine},
        {"ReportStampa", &P::ReportStampa},
        {"TOP", &P::Top},
        {"BOTTOM", &P::BOTTOM},
    };
    return campi;
}

void ParametriStampa::Update() const {
    // The database handle is declared before the record set, so it is released after it.
    auto db = openConfigIntoCurrent();
    auto rs = openKeyedTable(*db, kTabella);
    // The line code completes the key: lines "A" and "B" of one company and event have separate
    // rows. It comes from this object's Linea, not from the key it may be filed under in
    // Parametri.
    rs.seek("=", {CodiceAzienda, Manifestazione, Linea});
    if (rs.noMatch())
        rs.addNew();
    else
        rs.edit();
    // This form of scriviCampi looks up the column ordinals on each call and then assigns the
    // values in list order. Flags are passed as integers, so agente true arrives as 1, while Top
    // and BOTTOM go as doubles.
    scriviCampi(rs, *this, Campi());
    // The assignments above fill the row opened by addNew or edit; this call stores it.
    rs.update();
}

}  // namespace kaldu::model

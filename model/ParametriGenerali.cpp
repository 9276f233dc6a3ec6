// General parameters and their row in "ParametriPerAzienda/Manifestazione".
#include "model/ParametriGenerali.h"

#include "model/ConfigDb.h"

namespace kaldu::model {

namespace {
constexpr const char* kTabella = "ParametriPerAzienda/Manifestazione";
using P = ParametriGenerali;
}  // namespace

const std::vector<CampoRecord<P>>& ParametriGenerali::Campi() {
    // Built once, on the first call; later calls return a reference to the same list. The type of
    // each member pointer decides how scriviCampi stores the value, so a member must be one of the
    // five types CampoRecord::Membro admits.
    static const std::vector<CampoRecord<P>> campi = {
        {"Azienda", &P::CodiceAzienda},
        {"Manifestazione", &P::Manifestazione},
        {"CntArticoloColore", &P::CntArticoloColore},
        {"CntAreaVendita", &P::CntAreaVendita},
        {"AutoTCC", &P::AutoTCC},
        {"CntSerieArticolo", &P::CntSerieArticolo},
        {"TipoStampaOfferta", &P::TipoStampaOfferta},
        {"GestioneCC", &P::GestioneCC},
        {"GestioneSerieAlfanumeriche", &P::GestioneSerieAlfanumeriche},
        {"SegnalazioneScelte", &P::SegnalazioneScelte},
        {"LungMaxTaglio", &P::LungMaxTaglio},
        {"Scaduto1", &P::Scaduto1},
        {"Rappresentazione1", &P::Rappresentazione1, Conversione::SenzaBlankInScrittura},
        {"Scaduto2", &P::Scaduto2},
        {"Rappresentazione2", &P::Rappresentazione2, Conversione::SenzaBlankInScrittura},
        {"Rappresentazione3", &P::Rappresentazione3, Conversione::SenzaBlankInScrittura},
        {"DescrArticoloSuTerminalino", &P::DescrArticoloSuTerminalino},
        {"obb_agente", &P::Obb_Agente},
        {"obb_nazione", &P::Obb_Nazione},
        {"obb_codfis", &P::Obb_codfis},
        {"esp_per_agente", &P::Esp_Per_agente},
    };
    return campi;
}

void ParametriGenerali::Update() const {
    auto db = openConfigIntoCurrent();
    auto rs = openKeyedTable(*db, kTabella);
    // The key values go in the order company, event. For company "A1" and event 7, a first Update
    // finds no row and adds one; a second finds it and edits it.
    rs.seek("=", {CodiceAzienda, Manifestazione});
    if (rs.noMatch())
        rs.addNew();
    else
        rs.edit();
    // The two key columns are in the list as well, so an added row receives its key from this same
    // pass. An edited row gets back the values it was found by.
    scriviCampi(rs, *this, Campi());
    rs.update();
}

}  // namespace kaldu::model

// The confirmed event window's store, in one unit of work.
#include "model/RegistraManifestazione.h"

#include "model/AziendaManifestazione.h"
#include "model/CKALDU.h"
#include "model/Manifestazione.h"
#include "model/SchedaManifestazione.h"
#include "model/UnitaDiLavoro.h"
#include "platform/Error.h"

#include <algorithm>

namespace kaldu::model {

namespace {

// The writes of the store; the first that fails raises and ends the unit.
void scrivi(CKALDU& app, Manifestazione& evento, const std::shared_ptr<Manifestazione>& puntatore,
            const ConsegnaManifestazione& c, const SchedaManifestazione& scheda) {
    evento.Descrizione = c.ManifDescrizione;
    evento.DataInizio = c.ManifDataInizio;
    evento.scadenza = c.ManifScadenza;
    evento.Sigla = c.ManifSigla;
    evento.OffertaPerLinea = c.ManifOffertaPerLinea;
    evento.ClientiDiversiPerLinea = c.ManifClientiDiversiPerLinea;
    auto partecipazioni = evento.codice != 0 ? evento.AziendeManifestazione() : nullptr;
    // The event first, so that no participation names a missing event.
    app.Manifestazioni()->Add(puntatore);
    if (!partecipazioni) {
        partecipazioni = std::make_shared<AziendeManifestazione>();
        evento.AziendeManifestazione(partecipazioni);
    }
    partecipazioni->Manifestazione = evento.codice;
    std::vector<std::string> tenute;
    for (int32_t i = 1; i <= scheda.UserDataCount; ++i) {
        std::string linea = scheda.AziendaManifestazioneLinea(i);
        std::string collezione = scheda.AziendaManifestazioneCollezione(i);
        std::string descrizione = scheda.AziendaManifestazioneDescrizione(i);
        const std::string codice = scheda.AziendaManifestazioneCodice(i);
        try {
            partecipazioni->Add(codice, linea, collezione, descrizione);
        } catch (const Error& e) {
            throw Error(e.number(), "participation " + codice + "/" + collezione + ": " + e.what());
        }
        tenute.push_back(AziendeManifestazione::Chiave(codice, linea, collezione));
    }
    std::vector<std::string> via;
    for (const auto& p : *partecipazioni) {
        const auto k = AziendeManifestazione::Chiave(p->codice, p->Linea, p->collezione);
        if (std::find(tenute.begin(), tenute.end(), k) == tenute.end())
            via.push_back(k);
    }
    for (const auto& k : via) {
        partecipazioni->Remove(k);
        if (const auto& e = partecipazioni->lastError())
            throw Error(e->number(), "removing a participation: " + std::string(e->what()));
    }
}

}  // namespace

std::vector<std::string> RegistraManifestazione(CKALDU& app, std::shared_ptr<Manifestazione>& evento,
                                                const ConsegnaManifestazione& c,
                                                const SchedaManifestazione& scheda) {
    const bool nuovo = !evento || evento->codice == 0;
    const int32_t codicePrima = nuovo ? 0 : evento->codice;
    if (!evento)
        evento = std::make_shared<Manifestazione>();
    try {
        UnitaDiLavoro unita;
        scrivi(app, *evento, evento, c, scheda);
        unita.Conferma();
        return {};
    } catch (const Error& e) {
        // Nothing was stored: the listed event (changed in memory, or new
        // under a counter value the file gave back) is read again from the
        // file, where a stored one still is as it was.
        auto eventi = app.Manifestazioni();
        if (evento->codice != 0)
            eventi->Dimentica(std::to_string(evento->codice));
        eventi->CaricaManifestazioni();
        if (nuovo)
            evento->codice = 0;
        else
            evento = eventi->Item(std::to_string(codicePrima));
        return {e.what()};
    }
}

}  // namespace kaldu::model

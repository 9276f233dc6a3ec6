// The shell's fair configuration window: a new event, or with --event the
// stored event with its participations. A confirmed window is stored
// through the model (the event first, so that no participation names a
// missing event, then the rows kept or added, then the rows that left the
// grid), and every failed write is reported and fails the command.
#include "ui/setup/frmManifestazione.h"

#include "app/Window.h"
#include "core/Globals.h"
#include "core/Vb.h"
#include "model/Azienda.h"
#include "model/AziendaManifestazione.h"
#include "model/CKALDU.h"
#include "model/Manifestazione.h"
#include "model/SchedaAziendaManif.h"
#include "model/SchedaManifestazione.h"
#include "platform/Error.h"
#include "ui/common/Finestre.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace kaldu::app::windows {

namespace {

std::string giornoPrima(const std::string& annoPrima) {
    const std::string d = core::Trim(annoPrima);
    return d.size() == 8 ? d.substr(6, 2) + d.substr(4, 2) + d.substr(0, 4) : "";
}

// Stores a confirmed event and its rows; what failed is returned.
std::vector<std::string> registraManifestazione(model::CKALDU& app,
                                                std::shared_ptr<model::Manifestazione>& evento,
                                                const model::ConsegnaManifestazione& c,
                                                const model::SchedaManifestazione& scheda) {
    std::vector<std::string> errori;
    if (!evento)
        evento = std::make_shared<model::Manifestazione>();
    evento->Descrizione = c.ManifDescrizione;
    evento->DataInizio = c.ManifDataInizio;
    evento->scadenza = c.ManifScadenza;
    evento->Sigla = c.ManifSigla;
    evento->OffertaPerLinea = c.ManifOffertaPerLinea;
    evento->ClientiDiversiPerLinea = c.ManifClientiDiversiPerLinea;
    auto partecipazioni = evento->codice != 0 ? evento->AziendeManifestazione() : nullptr;
    app.Manifestazioni()->Add(evento);  // raises on failure: nothing else is written
    if (!partecipazioni) {
        partecipazioni = std::make_shared<model::AziendeManifestazione>();
        evento->AziendeManifestazione(partecipazioni);
    }
    partecipazioni->Manifestazione = evento->codice;
    std::vector<std::string> tenute;
    for (int32_t i = 1; i <= scheda.UserDataCount; ++i) {
        std::string linea = scheda.AziendaManifestazioneLinea(i);
        std::string collezione = scheda.AziendaManifestazioneCollezione(i);
        std::string descrizione = scheda.AziendaManifestazioneDescrizione(i);
        const std::string codice = scheda.AziendaManifestazioneCodice(i);
        try {
            partecipazioni->Add(codice, linea, collezione, descrizione);
        } catch (const Error& e) {
            errori.push_back("participation " + codice + "/" + collezione + ": " + e.what());
        }
        tenute.push_back(model::AziendeManifestazione::Chiave(codice, linea, collezione));
    }
    std::vector<std::string> via;
    for (const auto& p : *partecipazioni) {
        const auto k = model::AziendeManifestazione::Chiave(p->codice, p->Linea, p->collezione);
        if (std::find(tenute.begin(), tenute.end(), k) == tenute.end())
            via.push_back(k);
    }
    for (const auto& k : via) {
        partecipazioni->Remove(k);
        if (partecipazioni->lastError())
            errori.push_back("removing a participation: " + std::string(partecipazioni->lastError()->what()));
    }
    return errori;
}

int apriManifestazione(CommandContext& ctx, std::optional<int32_t> codiceEvento) {
    auto& app = model::Applicazione();
    model::ConsegnaManifestazione c;
    std::shared_ptr<model::Manifestazione> evento;
    std::vector<model::RigaPartecipazione> righe;
    if (codiceEvento) {
        evento = app.Manifestazioni()->Item(std::to_string(*codiceEvento));
        if (!evento) {
            ctx.err << "kaldu: no event " << *codiceEvento << "\n";
            return 1;
        }
        c.ManifNuova = false;
        c.ManifDescrizione = evento->Descrizione;
        c.ManifDataInizio = giornoPrima(evento->DataInizio);
        c.ManifScadenza = giornoPrima(evento->scadenza);
        c.ManifSigla = evento->Sigla;
        c.ManifOffertaPerLinea = evento->OffertaPerLinea;
        c.ManifClientiDiversiPerLinea = evento->ClientiDiversiPerLinea;
        if (auto p = evento->AziendeManifestazione(); p && app.Aziende())
            righe = model::RigheDaPartecipazioni(*p, *app.Aziende());
    }
    ui::frmManifestazione w(c, model::FontiDaApplicazione(), std::move(righe));
    ui::runModal(w);
    if (w.scheda.UserDataCount < 1) {
        ctx.err << "kaldu: nothing confirmed\n";
        return 1;
    }
    const auto errori = registraManifestazione(app, evento, c, w.scheda);
    for (const auto& e : errori)
        ctx.err << "kaldu: " << e << "\n";
    ctx.out << "event: " << evento->codice << "\n";
    for (int32_t i = 1; i <= w.scheda.UserDataCount; ++i)
        ctx.out << "participation: " << w.scheda.AziendaManifestazioneCodice(i) << "/"
                << core::Trim(w.scheda.AziendaManifestazioneLinea(i)) << "/"
                << w.scheda.AziendaManifestazioneCollezione(i) << "\n";
    return errori.empty() ? 0 : 1;
}

int apri(WindowContext& w) {
    std::optional<int32_t> evento;
    while (!w.args.done()) {
        const std::string opt = w.args.next();
        if (opt == "--event" && !w.args.done())
            evento = static_cast<int32_t>(core::Val(w.args.next()));
        else
            return WindowBadUsage(w, "unknown option " + opt);
    }
    return apriManifestazione(w.cmd, evento);
}

}  // namespace

extern const WindowOpener frmManifestazione = {"frmManifestazione", "[--event CODE]", apri};

}  // namespace kaldu::app::windows

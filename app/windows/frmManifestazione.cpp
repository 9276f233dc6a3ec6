// The shell's fair configuration window: a new event, or with --event the
// stored event with its participations. A confirmed window is stored
// whole or not at all (model/RegistraManifestazione.h); what failed is
// reported and fails the command.
#include "ui/setup/frmManifestazione.h"

#include "app/Window.h"
#include "core/Globals.h"
#include "core/Vb.h"
#include "model/Azienda.h"
#include "model/AziendaManifestazione.h"
#include "model/CKALDU.h"
#include "model/Manifestazione.h"
#include "model/RegistraManifestazione.h"
#include "model/SchedaAziendaManif.h"
#include "model/SchedaManifestazione.h"
#include "platform/Error.h"
#include "ui/common/Finestre.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace kaldu::app::windows {

namespace {

// Reorders an eight-character year-first date into day-first form by position: "20270115" gives
// "15" + "01" + "2027", so "15012027". Only the length is checked after trimming; a blank date or
// one of another length gives an empty string.
std::string giornoPrima(const std::string& annoPrima) {
    const std::string d = core::Trim(annoPrima);
    return d.size() == 8 ? d.substr(6, 2) + d.substr(4, 2) + d.substr(0, 4) : "";
}

// Without a code, evento stays null and c and righe keep their defaults, which is the new-event
// case. With a code, the stored event fills both before the window is built, and an unknown code
// ends the command before a window appears.
int apriManifestazione(CommandContext& ctx, std::optional<int32_t> codiceEvento) {
    auto& app = model::Applicazione();
    model::ConsegnaManifestazione c;
    std::shared_ptr<model::Manifestazione> evento;
    std::vector<model::RigaPartecipazione> righe;
    if (codiceEvento) {
        evento = app.Manifestazioni()->Item(std::to_string(*codiceEvento));
        if (!evento) {
            ctx.err << "kaldu window: no event " << *codiceEvento << "\n";
            return 1;
        }
        // Both dates are turned day-first for the window here; the stored event itself is not
        // touched.
        c.ManifNuova = false;
        c.ManifDescrizione = evento->Descrizione;
        c.ManifDataInizio = giornoPrima(evento->DataInizio);
        c.ManifScadenza = giornoPrima(evento->scadenza);
        c.ManifSigla = evento->Sigla;
        c.ManifOffertaPerLinea = evento->OffertaPerLinea;
        c.ManifClientiDiversiPerLinea = evento->ClientiDiversiPerLinea;
        // The participation rows need both the event's participations and the company list; if
        // either is missing the window opens with no rows.
        if (auto p = evento->AziendeManifestazione(); p && app.Aziende())
            righe = model::RigheDaPartecipazioni(*p, *app.Aziende());
    }
    // righe is moved into the window and must not be read afterwards, while c is still needed by
    // the store below.
    ui::frmManifestazione w(c, model::FontiDaApplicazione(), std::move(righe));
    ui::runModal(w);
    // Confirmation is judged by the participations left in scheda, not by the dialog's result: a
    // count below 1 ends with exit code 1 before anything is stored.
    if (w.scheda.UserDataCount < 1) {
        ctx.err << "kaldu window: nothing confirmed\n";
        return 1;
    }
    const auto errori = model::RegistraManifestazione(app, evento, c, w.scheda);
    if (!errori.empty()) {
        for (const auto& e : errori)
            ctx.err << "kaldu window: " << e << "\n";
        ctx.err << "kaldu window: nothing stored\n";
        return 1;
    }
    // For a new event the pointer was null until the store, so the code can be read only after
    // RegistraManifestazione has returned without errors.
    ctx.out << "event: " << evento->codice << "\n";
    // Participations are numbered from 1, so the loop includes UserDataCount itself.
    for (int32_t i = 1; i <= w.scheda.UserDataCount; ++i)
        ctx.out << "participation: " << w.scheda.AziendaManifestazioneCodice(i) << "/"
                << core::Trim(w.scheda.AziendaManifestazioneLinea(i)) << "/"
                << w.scheda.AziendaManifestazioneCollezione(i) << "\n";
    return 0;
}

int apri(WindowContext& w) {
    std::optional<int32_t> evento;
    while (!w.args.done()) {
        const std::string opt = w.args.next();
        // The upper bound matches int32_t, which the narrowing cast relies on. If the option is
        // repeated, the last value wins.
        if (opt == "--event")
            evento = static_cast<int32_t>(w.args.integer(opt, 1, INT32_MAX));
        else
            ArgReader::unexpected(opt);
    }
    return apriManifestazione(w.cmd, evento);
}

}  // namespace

extern const WindowOpener frmManifestazione = {"frmManifestazione", "[--event CODE]", apri};

}  // namespace kaldu::app::windows

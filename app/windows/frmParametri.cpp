// The general parameters window for one company at one event, as the
// shell opens it: the company (--company, or the current one) is both the
// one configured and the selected one, the event is --event or the current
// one. The window stores what it
// confirms itself; the command reports whether it did.
#include "ui/setup/frmParametri.h"

#include "app/EsitoComando.h"
#include "app/Window.h"
#include "core/Globals.h"
#include "core/Shell.h"
#include "core/Vb.h"
#include "model/Azienda.h"
#include "model/CKALDU.h"
#include "model/Manifestazione.h"
#include "model/Mastro.h"
#include "platform/Error.h"
#include "ui/common/Finestre.h"

#include <optional>

namespace kaldu::app::windows {

namespace {

int apri(WindowContext& w) {
    std::string azienda;
    std::optional<int32_t> evento;
    while (!w.args.done()) {
        const std::string opt = w.args.next();
        if (opt == "--company")
            azienda = core::Trim(w.args.code(opt));
        else if (opt == "--event")
            evento = static_cast<int32_t>(w.args.integer(opt, 1, INT32_MAX));
        else
            ArgReader::unexpected(opt);
    }
    if (!ScegliAziendaOCorrente(w.cmd, azienda))
        return 1;
    auto& app = model::Applicazione();
    auto a = app.Aziende()->Item(core::G().AziendaSelezionata);
    std::shared_ptr<model::Manifestazione> manifestazione;
    if (evento)
        manifestazione = app.Manifestazioni() ? app.Manifestazioni()->Item(std::to_string(*evento)) : nullptr;
    else
        manifestazione = app.Manifestazione();
    if (!manifestazione) {
        w.cmd.err << "kaldu window: no event "
                  << (evento ? std::to_string(*evento) : std::string("is current")) << "\n";
        return 1;
    }

    auto& g = core::G();
    g.AziendaCorrente = a->Azienda;
    g.AziendaSelezionata = a->Azienda;
    g.ManifestazioneCorrenteCodice = manifestazione->codice;
    g.ManifestazioneCorrente = manifestazione;
    g.SuffissoTitolo = "- " + core::Trim(a->RagioneSociale) + " - " + core::Trim(manifestazione->Descrizione);
    try {
        core::Shell().CaricaParametriGenerali(manifestazione->codice, a->Azienda);
    } catch (const Error& e) {
        w.cmd.err << "kaldu window: the general parameters could not be read: " << e.what() << "\n";
        return 1;
    }

    ui::frmParametri f;
    if (ui::runModal(f) != QDialog::Accepted) {
        w.cmd.err << "kaldu window: nothing confirmed\n";
        return 1;
    }
    w.cmd.out << "stored: company " << a->Azienda << ", event " << manifestazione->codice << ", "
              << (g.MastriCorrenti ? g.MastriCorrenti->Count() : 0) << " master accounts\n";
    return 0;
}

}  // namespace

extern const WindowOpener frmParametri = {"frmParametri", "[--company CODE] [--event CODE]", apri};

}  // namespace kaldu::app::windows

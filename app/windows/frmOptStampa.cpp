// The offer print options window for a company in an event (the active one
// without --event); a confirmed window has stored the options of the line
// it shows, which is printed.
#include "ui/printing/frmOptStampa.h"

#include "app/EsitoComando.h"
#include "app/Window.h"
#include "core/Globals.h"
#include "model/CKALDU.h"
#include "model/Manifestazione.h"
#include "model/ParametriStampa.h"
#include "ui/common/Finestre.h"

namespace kaldu::app::windows {

namespace {

// An empty evento means that --event was not given, and selects the active event further down.
int apri(WindowContext& w) {
    std::string azienda, evento;
    while (!w.args.done()) {
        const std::string opt = w.args.next();
        if (opt == "--company")
            azienda = w.args.code(opt);
        else if (opt == "--event")
            evento = std::to_string(w.args.integer(opt, 1, INT32_MAX));
        else
            ArgReader::unexpected(opt);
    }
    // Checked after the whole command line is read, so the options may come in either order, and
    // before any company is chosen.
    ArgReader::require(!azienda.empty(), "--company CODE");
    if (!ScegliAzienda(w.cmd, azienda))
        return 1;
    auto& app = model::Applicazione();
    // The event number is kept as text because Item looks events up by a text key.
    auto manifestazione = evento.empty() ? app.Manifestazione() : app.Manifestazioni()->Item(evento);
    if (!manifestazione) {
        w.cmd.err << "kaldu window: " << (evento.empty() ? "no active event" : "no event " + evento) << "\n";
        return 1;
    }
    // Neither the window's constructor nor carica takes the company or the event, so these globals
    // carry the choice and must be set before the window is built. They keep their new values even
    // when the window is cancelled.
    auto& g = core::G();
    g.AziendaCorrente = azienda;
    g.AziendaSelezionata = azienda;
    g.ManifestazioneCorrente = manifestazione;
    g.ManifestazioneCorrenteCodice = manifestazione->codice;
    ui::frmOptStampa d;
    d.carica();
    if (ui::runModal(d) != QDialog::Accepted) {
        w.cmd.err << "kaldu window: nothing confirmed\n";
        return 1;
    }
    // The report comes from the current print parameters record rather than from the arguments,
    // because the line is not an option of this command and is known only from that record after
    // confirmation.
    const auto& p = *g.ParametriStampaCorrenti;
    w.cmd.out << "stored: company " << p.CodiceAzienda << ", event " << p.Manifestazione << ", line '"
              << p.Linea << "'\n";
    return 0;
}

}  // namespace

extern const WindowOpener frmOptStampa = {"frmOptStampa", "--company CODE [--event CODE]", apri};

}  // namespace kaldu::app::windows

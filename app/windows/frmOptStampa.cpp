// The offer print options window for a company in an event (the active one
// without --event); a confirmed window has stored the options of the line
// it shows, which is printed.
#include "ui/printing/frmOptStampa.h"

#include "app/Window.h"
#include "core/Globals.h"
#include "model/CKALDU.h"
#include "model/Manifestazione.h"
#include "model/ParametriStampa.h"
#include "ui/common/Finestre.h"

namespace kaldu::app::windows {

namespace {

int apri(WindowContext& w) {
    std::string azienda, evento;
    while (!w.args.done()) {
        const std::string opt = w.args.next();
        if (w.args.done())
            return WindowBadUsage(w, "missing value for " + opt);
        if (opt == "--company")
            azienda = w.args.next();
        else if (opt == "--event")
            evento = w.args.next();
        else
            return WindowBadUsage(w, "unknown option " + opt);
    }
    if (azienda.empty()) {
        w.cmd.err << "kaldu: no company given (--company CODE)\n";
        return 1;
    }
    auto& app = model::Applicazione();
    auto manifestazione = evento.empty() ? app.Manifestazione() : app.Manifestazioni()->Item(evento);
    if (!manifestazione) {
        w.cmd.err << "kaldu: " << (evento.empty() ? "no active event" : "no event " + evento) << "\n";
        return 1;
    }
    auto& g = core::G();
    g.AziendaCorrente = azienda;
    g.AziendaSelezionata = azienda;
    g.ManifestazioneCorrente = manifestazione;
    g.ManifestazioneCorrenteCodice = manifestazione->codice;
    ui::frmOptStampa d;
    d.carica();
    if (ui::runModal(d) != QDialog::Accepted) {
        w.cmd.err << "kaldu: nothing confirmed\n";
        return 1;
    }
    const auto& p = *g.ParametriStampaCorrenti;
    w.cmd.out << "stored: company " << p.CodiceAzienda << ", event " << p.Manifestazione << ", line '"
              << p.Linea << "'\n";
    return 0;
}

}  // namespace

extern const WindowOpener frmOptStampa = {"frmOptStampa", "--company CODE [--event CODE]", apri};

}  // namespace kaldu::app::windows

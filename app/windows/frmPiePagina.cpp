// The page-footer window on the options of the whole active event of a
// company, as the offer print options window loads them. The window stores
// nothing: a confirmed window prints the fifteen footers it left in the
// record.
#include "ui/printing/frmPiePagina.h"

#include "app/EsitoComando.h"
#include "app/Window.h"
#include "core/Globals.h"
#include "core/Shell.h"
#include "model/CKALDU.h"
#include "model/Manifestazione.h"
#include "printing/OpzioniStampa.h"
#include "ui/common/Finestre.h"

namespace kaldu::app::windows {

namespace {

int apri(WindowContext& w) {
    std::string azienda;
    while (!w.args.done()) {
        const std::string opt = w.args.next();
        if (opt != "--company")
            ArgReader::unexpected(opt);
        azienda = w.args.code(opt);
    }
    ArgReader::require(!azienda.empty(), "--company CODE");
    if (!ScegliAzienda(w.cmd, azienda))
        return 1;
    auto manifestazione = model::Applicazione().Manifestazione();
    if (!manifestazione) {
        w.cmd.err << "kaldu window: no active event\n";
        return 1;
    }
    auto& g = core::G();
    g.AziendaSelezionata = azienda;
    core::Shell().CaricaParametriStampa(manifestazione->codice, azienda,
                                        printing::OpzioniStampa::kLineaEvento);
    ui::frmPiePagina d;
    d.carica();
    if (ui::runModal(d) != QDialog::Accepted) {
        w.cmd.err << "kaldu window: nothing confirmed\n";
        return 1;
    }
    for (std::size_t i = 0; i < d.scheda.testi.size(); ++i)
        w.cmd.out << "txtPiePagina(" << i << "): " << d.scheda.testi[i] << "\n";
    return 0;
}

}  // namespace

extern const WindowOpener frmPiePagina = {"frmPiePagina", "--company CODE", apri};

}  // namespace kaldu::app::windows

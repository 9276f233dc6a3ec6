// The list of customers found, opened as the shell's search window opens
// it: the search runs on the criteria given (as for `kaldu search`), then
// the list shows its result; prints the customer handed back and the
// company worked on afterwards; nothing on stdout when none was chosen.
#include "ui/checks/frmClientiTrovati.h"

#include "app/CriteriRicerca.h"
#include "app/EsitoComando.h"
#include "app/Window.h"
#include "core/Globals.h"
#include "ui/common/Finestre.h"

namespace kaldu::app::windows {

namespace {

int apri(WindowContext& w) {
    model::CSearchClient criteri;
    std::string azienda;
    while (!w.args.done()) {
        const std::string opt = w.args.next();
        if (!LeggiCriterio(opt, w.args, criteri, azienda))
            ArgReader::unexpected(opt);
    }
    // Without criteria the list opens empty, as after a search that found
    // nobody.
    if (!ScegliAziendaOCorrente(w.cmd, azienda))
        return 1;
    if (HaCriteri(criteri) && !EseguiRicerca(w.cmd, criteri, core::G().AziendaSelezionata))
        return 1;
    ui::frmClientiTrovati d;
    d.carica();
    ui::runModal(d);
    // Closed without a choice: no customer to print, not an empty one.
    if (d.ClienteSerial == 0) {
        w.cmd.err << "kaldu window: no customer chosen\n";
        return 1;
    }
    w.cmd.out << "ClienteSerial: " << d.ClienteSerial << "\nCliente: " << d.Cliente
              << "\nClienteMastro: " << d.ClienteMastro << "\nClienteCodice: " << d.ClienteCodice
              << "\nAziendaSelezionata: " << core::G().AziendaSelezionata << "\n";
    return 0;
}

}  // namespace

extern const WindowOpener frmClientiTrovati = {"frmClientiTrovati",
                                               "[--company CODE] [--all] [--name TEXT [--initial]] [--keyrag "
                                               "TEXT] [--line L] [--ipod CODE] [--mastro M] "
                                               "[--sotconto S]",
                                               apri};

}  // namespace kaldu::app::windows

// The customer window: with --serial N the stored customer of the company,
// read-only; without it, new-customer mode (not made by this system).
// Prints the serial it hands back; a window that hands back no customer (a
// serial nobody has, a row that cannot be read, a new customer) exits 1
// with the reason.
#include "ui/checks/frmNewClient.h"

#include "app/EsitoComando.h"
#include "app/Window.h"
#include "core/Globals.h"
#include "ui/common/Finestre.h"

#include <cstdint>

namespace kaldu::app::windows {

namespace {

int apri(WindowContext& w) {
    std::string azienda;
    std::int32_t serial = 0;
    while (!w.args.done()) {
        const std::string opt = w.args.next();
        if (opt == "--company")
            azienda = w.args.code(opt);
        else if (opt == "--serial")
            serial = std::int32_t(w.args.integer(opt, 0, INT32_MAX));
        else
            ArgReader::unexpected(opt);
    }
    if (!ScegliAziendaOCorrente(w.cmd, azienda))
        return 1;
    ui::frmNewClient d;
    d.ClienteSerial = serial;
    d.MODIFICA = serial != 0;
    d.carica();
    ui::runModal(d);
    if (d.ClienteSerial != 0) {
        w.cmd.out << "ClienteSerial: " << d.ClienteSerial << "\n";
        return 0;
    }
    w.cmd.err << "kaldu window: no customer handed back: ";
    if (serial == 0)
        w.cmd.err << "creating a customer is not part of this system\n";
    else if (!d.erroreLettura.empty())
        w.cmd.err << "the customer with serial " << serial << " cannot be read: " << d.erroreLettura << "\n";
    else
        w.cmd.err << "no customer of company " << core::G().AziendaSelezionata << " has serial " << serial
                  << "\n";
    return 1;
}

}  // namespace

extern const WindowOpener frmNewClient = {"frmNewClient", "[--company CODE] [--serial N]", apri};

}  // namespace kaldu::app::windows

// The mobile-device parameter window, as the system settings window opens
// it: on the barcode lengths and the mobile company of the run (read from
// the settings at start-up). A confirmed window prints the values it left;
// they are kept for the run only: the settings window's "Conferma" saves
// them.
#include "ui/setup/frmIosParametri.h"

#include "app/EsitoComando.h"
#include "app/Window.h"
#include "core/Globals.h"
#include "ui/common/Finestre.h"

namespace kaldu::app::windows {

namespace {

int apri(WindowContext& w) {
    w.args.end();
    if (!AvviaApplicazione(w.cmd))
        return 1;
    ui::frmIosParametri d;
    if (ui::runModal(d) != QDialog::Accepted) {
        w.cmd.err << "kaldu window: nothing confirmed\n";
        return 1;
    }
    const auto& g = core::G();
    w.cmd.out << "LunghezzaBarcodeArticolo: " << g.LunghezzaBarcodeArticolo
              << "\nLunghezzaBarcodeColore: " << g.LunghezzaBarcodeColore
              << "\nLunghezzaBarcodeCliente: " << g.LunghezzaBarcodeCliente
              << "\nLunghezzaBarcodeListino: " << g.LunghezzaBarcodeListino
              << "\nLunghezzaBarcodeSerie: " << g.LunghezzaBarcodeSerie
              << "\nAziendaMobileCorrente: " << g.AziendaMobileCorrente << "\n";
    return 0;
}

}  // namespace

extern const WindowOpener frmIosParametri = {"frmIosParametri", "", apri};

}  // namespace kaldu::app::windows

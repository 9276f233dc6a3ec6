// The consistency checks of the company's imported data; --check N opens
// it with option N chosen, for "Conferma" to run.
#include "ui/checks/frmControlli.h"

#include "app/EsitoComando.h"
#include "app/Window.h"
#include "ui/common/Finestre.h"

#include <QRadioButton>

namespace kaldu::app::windows {

namespace {

int apri(WindowContext& w) {
    std::string azienda;
    int controllo = -1;
    while (!w.args.done()) {
        const std::string opt = w.args.next();
        if (opt == "--company")
            azienda = w.args.code(opt);
        else if (opt == "--check")
            controllo = int(w.args.integer(opt, 0, 6));
        else
            ArgReader::unexpected(opt);
    }
    if (!ScegliAziendaOCorrente(w.cmd, azienda))
        return 1;
    ui::frmControlli d;
    if (controllo >= 0)
        d.OptControlli[std::size_t(controllo)]->setChecked(true);
    ui::runModal(d);
    return 0;
}

}  // namespace

extern const WindowOpener frmControlli = {"frmControlli", "[--company CODE] [--check N]", apri};

}  // namespace kaldu::app::windows

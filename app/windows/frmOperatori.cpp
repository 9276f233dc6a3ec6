// The operators window, as the system settings window opens it: the
// operators of table Operatori, each change stored at once.
#include "ui/setup/frmOperatori.h"

#include "app/EsitoComando.h"
#include "app/Window.h"
#include "ui/common/Finestre.h"

namespace kaldu::app::windows {

namespace {

int apri(WindowContext& w) {
    w.args.end();
    if (!AvviaApplicazione(w.cmd))
        return 1;
    ui::frmOperatori d;
    ui::runModal(d);
    return 0;
}

}  // namespace

extern const WindowOpener frmOperatori = {"frmOperatori", "", apri};

}  // namespace kaldu::app::windows

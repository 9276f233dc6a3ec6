// The participation dialog on the configured companies; prints the values
// it hands back (the company's list index is -1 when it was cancelled).
#include "ui/setup/frmAziendaManif.h"

#include "app/Window.h"
#include "model/Azienda.h"
#include "model/CKALDU.h"
#include "ui/common/Finestre.h"

namespace kaldu::app::windows {

namespace {

int apri(WindowContext& w) {
    w.args.end();
    ui::frmAziendaManif d;
    auto aziende = model::Applicazione().Aziende();
    d.scheda.aziende = aziende ? model::VociAziende(*aziende) : std::vector<model::VoceAzienda>{};
    // The window says why it cannot open in a box; the command says it too.
    if (!d.carica()) {
        w.cmd.err << "kaldu window: no company is configured\n";
        return 1;
    }
    ui::runModal(d);
    const auto& v = d.scheda.valori;
    auto& out = w.cmd.out;
    out << "MyCmbAziendaListIndex: " << v.MyCmbAziendaListIndex << "\n";
    if (v.MyCmbAziendaListIndex == -1) {
        w.cmd.err << "kaldu window: nothing confirmed\n";
        return 1;
    }
    out << "MyCmbAzienda: " << v.MyCmbAzienda << "\nMyCmbLinea: " << v.MyCmbLinea
        << "\nMytxtCollezione: " << v.MytxtCollezione << "\nMytxtDescrColl: " << v.MytxtDescrColl << "\n";
    return 0;
}

}  // namespace

extern const WindowOpener frmAziendaManif = {"frmAziendaManif", "", apri};

}  // namespace kaldu::app::windows

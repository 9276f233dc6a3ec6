// The new sales-area group dialog as the groups window opens it; prints the
// group's name, or that it was cancelled.
#include "ui/terminal/frmNewGruppo.h"

#include "app/Window.h"

namespace kaldu::app::windows {

namespace {

int apri(WindowContext& w) {
    w.args.end();
    ui::frmNewGruppo d;
    d.mostra();
    if (d.OperazioneAnnullata) {
        w.cmd.out << "new group: cancelled\n";
        w.cmd.err << "kaldu window: nothing confirmed\n";
        return 1;
    }
    w.cmd.out << "new group: " << d.NomeGruppo << "\n";
    return 0;
}

}  // namespace

extern const WindowOpener frmNewGruppo = {"frmNewGruppo", "", apri};

}  // namespace kaldu::app::windows

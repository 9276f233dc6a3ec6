// The articles in several price lists of the current event; prints whether
// the window was left with "Chiudi" (OperazioneAnnullata).
#include "ui/checks/frmCntArt.h"

#include "app/Window.h"
#include "core/Globals.h"
#include "ui/common/Finestre.h"

namespace kaldu::app::windows {

namespace {

int apri(WindowContext& w) {
    w.args.end();
    ui::frmCntArt d;
    d.carica();
    ui::runModal(d);
    w.cmd.out << "rows: " << d.articoli.righe.size()
              << "\nOperazioneAnnullata: " << (core::G().OperazioneAnnullata ? "True" : "False") << "\n";
    for (const auto& e : d.articoli.errori)
        w.cmd.err << "kaldu window: " << e << "\n";
    if (core::G().OperazioneAnnullata)
        w.cmd.err << "kaldu window: left with Chiudi\n";
    return core::G().OperazioneAnnullata || !d.articoli.errori.empty() ? 1 : 0;
}

}  // namespace

extern const WindowOpener frmCntArt = {"frmCntArt", "", apri};

}  // namespace kaldu::app::windows

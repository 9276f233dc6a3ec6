// The link parameter window of a company, as the warehouse load's start
// opens it: on the company's file, or on empty values when it has none;
// "Conferma" stores the file (made when missing) and the values stored are
// printed.
#include "ui/warehouse/Param.h"

#include "app/EsitoComando.h"
#include "app/Window.h"
#include "core/Globals.h"
#include "core/Vb.h"
#include "ui/common/Finestre.h"
#include "warehouse/AvvioDwh.h"

#include <QDialog>

namespace kaldu::app::windows {

namespace {

int apri(WindowContext& w) {
    std::string azienda;
    while (!w.args.done()) {
        const std::string opt = w.args.next();
        if (opt == "--company")
            azienda = w.args.code(opt);
        else
            ArgReader::unexpected(opt);
    }
    ArgReader::require(!azienda.empty(), "--company CODE");
    if (!warehouse::CodiceAziendaValido(azienda))
        throw UsageError{"--company takes a company code of letters and digits, not '" + azienda + "'"};
    if (!ScegliAzienda(w.cmd, azienda))
        return 1;
    warehouse::AvvioDwh avvio;
    avvio.azienda = azienda;
    warehouse::ParamDwh logica(avvio);
    logica.carica();
    ui::Param f(logica);
    if (ui::runModal(f) != QDialog::Accepted) {
        w.cmd.err << "kaldu window: nothing confirmed\n";
        return 1;
    }
    for (const auto& r : warehouse::kRigheParametriDwh)
        w.cmd.out << r.nome << '=' << core::RTrim(logica.valori.*r.campo) << '\n';
    return 0;
}

}  // namespace

extern const WindowOpener Param = {"Param", "--company CODE", apri};

}  // namespace kaldu::app::windows

// The company window on the data root: a new company, or with --company the
// stored one to change. A confirmed window is stored with its lines in one
// transaction (model/PaginaAziende.h); a refused store fails the command.
#include "ui/setup/frmAzienda.h"

#include "app/EsitoComando.h"
#include "app/Window.h"
#include "core/FileINI.h"
#include "model/Azienda.h"
#include "model/CKALDU.h"
#include "model/PaginaAziende.h"
#include "ui/common/Finestre.h"

namespace kaldu::app::windows {

namespace {

int apri(WindowContext& w) {
    std::string codice;
    bool modifica = false;
    while (!w.args.done()) {
        const std::string opt = w.args.next();
        if (opt == "--company") {
            codice = w.args.code(opt);
            modifica = true;
        } else {
            ArgReader::unexpected(opt);
        }
    }
    if (modifica ? !ScegliAzienda(w.cmd, codice) : !AvviaApplicazione(w.cmd))
        return 1;
    auto& app = model::Applicazione();
    auto aziende = app.Aziende();
    model::SchedaAzienda s;
    if (modifica) {
        s = model::SchedaPerModifica(aziende->Item(codice));
    }
    const int16_t tipo = app.FileINI() ? app.FileINI()->AppTipoImportazione : 0;
    ui::frmAzienda finestra(std::move(s), aziende.get(), tipo);
    ui::runModal(finestra);
    const auto& r = finestra.scheda;
    if ((modifica ? r.MyTxtDescrAzienda : r.MyTxtAzienda).empty()) {
        w.cmd.err << "kaldu window: nothing confirmed\n";
        return 1;
    }
    if (const auto errore = model::RegistraAzienda(*aziende, r)) {
        w.cmd.err << "kaldu window: " << *errore << "\nkaldu window: nothing stored\n";
        return 1;
    }
    w.cmd.out << "company: " << model::CodiceDueCifre(r.MyTxtAzienda) << " " << r.MyTxtDescrAzienda << "\n";
    for (const auto& voce : r.Linee)
        w.cmd.out << "line: " << voce << "\n";
    return 0;
}

}  // namespace

extern const WindowOpener frmAzienda = {"frmAzienda", "[--company C]", apri};

}  // namespace kaldu::app::windows

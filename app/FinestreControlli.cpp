#include "app/FinestreControlli.h"

#include "core/Globals.h"
#include "platform/Error.h"
#include "platform/Printer.h"
#include "ui/checks/frmStampaControlli.h"

#include <QTimer>

namespace kaldu::app {

int ApriFinestraControlli(WindowContext& w, ui::frmStampaControlli& finestra, const DefinizioneControlli& d) {
    std::string sql = d.sql, titolo = d.titolo, azienda = core::G().AziendaSelezionata;
    int colonna = 0;
    bool stampa = false;
    while (!w.args.done()) {
        const std::string opt = w.args.next();
        if (opt == "--print") {
            stampa = true;
            continue;
        }
        if (w.args.done())
            return WindowBadUsage(w, "missing value for " + opt);
        const std::string v = w.args.next();
        if (opt == "--company")
            azienda = v;
        else if (opt == "--sql")
            sql = v;
        else if (opt == "--title")
            titolo = v;
        else if (opt == "--column" && d.conColonna && !v.empty() &&
                 v.find_first_not_of("0123456789") == v.npos && v.size() < 4)
            colonna = std::stoi(v);
        else
            return WindowBadUsage(w, "bad option " + opt + " " + v);
    }
    if (azienda.empty()) {
        w.cmd.err << "kaldu: no company selected (--company CODE)\n";
        return 1;
    }
    core::G().AziendaSelezionata = azienda;
    core::G().TestoSql = sql;
    finestra.impostaTitolo(titolo);
    bool stampato = false;
    if (stampa)  // runs once the window is showing
        QTimer::singleShot(0, &finestra, [&] { stampato = finestra.stampa(); });
    try {
        if (colonna > 0) {
            for (const auto& v : finestra.getColumnValues(titolo, colonna, 6))
                w.cmd.out << "value: " << v << "\n";
        } else {
            finestra.mostra();
        }
    } catch (const Error& e) {
        w.cmd.err << "kaldu: " << e.what() << "\n";
        return 1;
    }
    w.cmd.out << "rows: " << finestra.esito().righe.size() << "\n";
    if (stampa) {
        if (!stampato) {
            w.cmd.err << "kaldu: nothing printed\n";
            return 1;
        }
        w.cmd.out << "printed: " << platform::printer().lastDestination() << "\n";
    }
    return 0;
}

}  // namespace kaldu::app

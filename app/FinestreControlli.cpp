#include "app/FinestreControlli.h"

#include "app/EsitoComando.h"
#include "core/Globals.h"
#include "hostfiles/ControlliDati.h"
#include "platform/Error.h"
#include "platform/Printer.h"
#include "printing/TabelleReport.h"
#include "ui/checks/frmStampaControlli.h"
#include "ui/common/Protetto.h"

#include <QTimer>
#include <optional>

namespace kaldu::app {

namespace {

using Controllo = DefinizioneControlli::Controllo;

// Drops the check's work table when the window is done with it, as the
// checks window does when it closes.
struct TabellaControlli {
    bool fatta = false;
    ~TabellaControlli() {
        if (fatta)
            hostfiles::EliminaTabellaControlli();
    }
};

// Runs the check whose result the window lists; the exit status when the
// window has nothing to open on, else nothing.
std::optional<int> eseguiControllo(WindowContext& w, const DefinizioneControlli& d, int numero,
                                   TabellaControlli& tabella) {
    if (d.controllo == Controllo::Dati) {
        tabella.fatta = true;
        const auto esito = hostfiles::EseguiControllo(numero);
        if (!esito.eseguito) {
            w.cmd.err << "kaldu window: check " << numero << " could not run: " << esito.errore << "\n";
            return 1;
        }
        // A check that finds nothing says so and opens no list, as the
        // checks window does: there is nothing to show or print.
        if (esito.righe == 0) {
            w.cmd.out << hostfiles::kNessunErrore << "\n";
            return 0;
        }
        return std::nullopt;
    }
    const auto esito = printing::ControllaAreeDiVendita();
    if (!esito.riuscito()) {
        w.cmd.err << "kaldu window: " << esito.errore->what() << " (error " << esito.errore->number()
                  << ")\n";
        return 1;
    }
    if (esito.differenze.empty()) {
        w.cmd.out << "every order matches its sales area: no list to show\n";
        return 0;
    }
    return std::nullopt;
}

}  // namespace

int ApriFinestraControlli(WindowContext& w, ui::frmStampaControlli& finestra, const DefinizioneControlli& d) {
    std::optional<std::string> sql, titolo;
    std::string azienda;
    int colonna = 0, controllo = -1;
    bool stampa = false;
    while (!w.args.done()) {
        const std::string opt = w.args.next();
        if (opt == "--print")
            stampa = true;
        else if (opt == "--company")
            azienda = w.args.code(opt);
        else if (opt == "--sql")
            sql = w.args.value(opt);
        else if (opt == "--title")
            titolo = w.args.value(opt);
        else if (opt == "--column" && d.conColonna)
            colonna = int(w.args.integer(opt, 1, 999));
        else if (opt == "--check" && d.controllo == Controllo::Dati)
            controllo = int(w.args.integer(opt, 0, 6));
        else if (opt == "--check")
            controllo = 0;
        else
            ArgReader::unexpected(opt);
    }
    if (!ScegliAziendaOCorrente(w.cmd, azienda))
        return 1;
    TabellaControlli tabella;
    if (controllo >= 0)
        if (const auto fine = eseguiControllo(w, d, controllo, tabella))
            return *fine;
    // The check leaves its own query in TestoSql; --sql replaces it.
    core::G().TestoSql = sql ? *sql : controllo >= 0 ? core::G().TestoSql : std::string(d.sql);
    // A check's list carries that check's title, as the checks window gives
    // it; --title replaces it.
    if (!titolo)
        titolo = controllo >= 0 && d.controllo == Controllo::Dati
                     ? hostfiles::kControlli[std::size_t(controllo)].titolo
                     : d.titolo;
    finestra.impostaTitolo(*titolo);
    bool stampato = false;
    if (stampa)  // runs once the window is showing
        QTimer::singleShot(0, &finestra, [&] { ui::eseguiProtetto([&] { stampato = finestra.stampa(); }); });
    try {
        if (colonna > 0) {
            for (const auto& v : finestra.getColumnValues(*titolo, colonna, 6))
                w.cmd.out << "value: " << v << "\n";
        } else {
            finestra.mostra();
        }
    } catch (const Error& e) {
        w.cmd.err << "kaldu window: " << e.what() << " (error " << e.number() << ")\n";
        return 1;
    }
    w.cmd.out << "rows: " << finestra.esito().righe.size() << "\n";
    if (stampa) {
        if (!stampato) {
            w.cmd.err << "kaldu window: nothing printed\n";
            return 1;
        }
        w.cmd.out << "printed: " << platform::printer().lastDestination() << "\n";
    }
    return 0;
}

}  // namespace kaldu::app

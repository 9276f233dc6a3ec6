// `kaldu warehouse --company CODE [--prices-only] [--reset] [--host-port N]`:
// runs the warehouse load of the company as the wait window does, without
// windows: the start's checks (link parameter file, regional settings), the
// link parameters as stored (a failed WHD010 run asks for a full reload, as
// --reset does), the load, cobol.log into dwh.log after a failed WHD010
// check. Prints dwh.log at the end. --host-port replaces the host's port
// 7400, for a local or test host. Exit status 1 when the start's checks
// refuse, another load runs on the data root, a call of the link or the
// database failed, a program did not run to its end or WHD010 failed, a
// line was not stored, or a full reload asked for was not made.
#include "app/Command.h"
#include "core/Globals.h"
#include "core/Shell.h"
#include "warehouse/AvvioDwh.h"

namespace kaldu::app {

int CmdWarehouse(CommandContext& ctx) {
    std::string azienda;
    bool soloListini = false, azzera = false;
    int porta = warehouse::kPortaHost;
    ArgReader a{ctx.args};
    while (!a.done()) {
        const std::string opt = a.next();
        if (opt == "--company" && !a.done()) {
            azienda = a.next();
        } else if (opt == "--prices-only") {
            soloListini = true;
        } else if (opt == "--reset") {
            azzera = true;
        } else if (opt == "--host-port" && !a.done()) {
            const std::string n = a.next();
            try {
                std::size_t fine = 0;
                porta = std::stoi(n, &fine);
                if (fine != n.size() || porta <= 0 || porta > 65535)
                    throw std::invalid_argument(n);
            } catch (const std::exception&) {
                return BadUsage(ctx, "--host-port takes a port number");
            }
        } else {
            return BadUsage(ctx);
        }
    }
    if (!warehouse::CodiceAziendaValido(azienda))
        return BadUsage(ctx, "--company takes a company code of letters and digits");

    core::G().AziendaSelezionata = azienda;
    warehouse::AvvioDwh avvio;
    avvio.azienda = azienda;
    if (!avvio.controlliIniziali())
        return 1;
    warehouse::ParamDwh param(avvio);
    param.carica();
    if (param.esito != warehouse::EsitoLetturaParametri::Letti) {
        ctx.err << "kaldu warehouse: " << warehouse::TestoEsitoLettura(param.esito) << "\n";
        return 1;
    }
    param.soloListini = soloListini;
    param.azzera = param.azzera || azzera;
    param.memorizza = false;
    if (const std::string e = param.conferma(); !e.empty()) {
        ctx.err << "kaldu warehouse: " << e << "\n";
        return 1;
    }
    if (!avvio.dopoParametri())
        return 1;
    // The start-up's folders and the empty template the database is made from.
    if (!ReportPreparation(ctx, core::PreparaCartelleEModelli(), false))
        return 1;
    avvio.caricamento.porta = porta;
    avvio.esegui();
    const auto& c = avvio.caricamento;
    if (!c.inCorsoAltrove().empty())
        return 1;  // said through Messaggio; the log is the other load's
    ctx.out << warehouse::LeggiLogDwh();
    if (c.riuscito())
        return 0;
    if (c.dwh.scritturaFallita())
        ctx.err << "kaldu warehouse: " << c.dwh.righePerse() << " lines could not be stored\n";
    ctx.err << "kaldu warehouse: the load failed (see the log above)\n";
    return 1;
}

}  // namespace kaldu::app

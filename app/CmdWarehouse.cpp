// `kaldu warehouse --company CODE [--prices-only] [--reset] [--host-port N]`:
// runs the warehouse load of the company as the wait window does, without
// windows: the start's checks (link parameter file, regional settings), the
// link parameters as stored (a failed WHD010 run asks for a full reload, as
// --reset does), the load, cobol.log into dwh.log after a failed WHD010
// check. Prints dwh.log at the end. --host-port replaces the host's port
// 7400, for a local or test host. Exit status 1 when the start's checks
// refuse, another load runs on the data root, a call of the link or the
// database failed, a program did not run to its end or WHD010 failed, a
// line was not stored, or a full reload asked for was not made (or not made
// durable), each with its reason on stderr.
#include "app/Command.h"
#include "app/EsitoComando.h"
#include "app/TerminalProgress.h"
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
        if (opt == "--company")
            azienda = a.value(opt);
        else if (opt == "--prices-only")
            soloListini = true;
        else if (opt == "--reset")
            azzera = true;
        else if (opt == "--host-port")
            porta = int(a.integer(opt, 1, 65535));
        else
            ArgReader::unexpected(opt);
    }
    ArgReader::require(!azienda.empty(), "--company CODE");
    if (!warehouse::CodiceAziendaValido(azienda))
        throw UsageError{"--company takes a company code of letters and digits, not '" + azienda + "'"};
    if (!ScegliAzienda(ctx, azienda))
        return 1;

    warehouse::AvvioDwh avvio;
    avvio.azienda = azienda;
    if (!avvio.controlliIniziali()) {
        ctx.err << "kaldu warehouse: " << avvio.motivoArresto << "\n";
        return 1;
    }
    warehouse::ParamDwh param(avvio);
    param.carica();
    if (param.esito != warehouse::EsitoLetturaParametri::Letti) {
        ctx.err << "kaldu warehouse: " << TestoParametri(param.esito, param.motivoLettura) << "\n";
        return 1;
    }
    param.soloListini = soloListini;
    param.azzera = param.azzera || azzera;
    param.memorizza = false;
    if (const std::string e = param.conferma(); !e.empty()) {
        ctx.err << "kaldu warehouse: " << e << "\n";
        return 1;
    }
    if (!avvio.dopoParametri()) {
        ctx.err << "kaldu warehouse: the link parameters were not confirmed\n";
        return 1;
    }
    // The start-up's folders and the empty template the database is made from.
    if (!PreparaRadice(ctx, false))
        return 1;
    avvio.caricamento.porta = porta;
    TerminalProgress progresso(ctx.err);
    avvio.caricamento.progresso = progresso.ifTerminal<warehouse::ProgressoDwh>();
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

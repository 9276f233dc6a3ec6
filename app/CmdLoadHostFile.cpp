// `kaldu load-host-file --company CODE FILE...`: loads host export files of
// the company's staging folder (the data folder, "\tmp" and the code) into
// the company database, one loader per file named ("a050" also reads its
// translation file a050L), and prints each loader's report on stdout.
// Progress goes to stderr when stderr is a terminal. Exit status 0 when
// every loader stored its table, 1 when one failed (its table is left as it
// was) or the company cannot be worked on, 2 for bad usage.
#include "app/Command.h"
#include "app/TerminalProgress.h"
#include "core/Globals.h"
#include "hostfiles/Importa.h"
#include "model/Azienda.h"
#include "model/CKALDU.h"
#include "platform/Paths.h"
#include "storage/Database.h"

#include <algorithm>

namespace kaldu::app {

int CmdLoadHostFile(CommandContext& ctx) {
    std::string azienda;
    std::vector<const hostfiles::LoaderDef*> caricatori;
    ArgReader a{ctx.args};
    while (!a.done()) {
        const std::string arg = a.next();
        if (arg == "--company" && !a.done()) {
            azienda = a.next();
            continue;
        }
        const auto* loader = hostfiles::findLoader(arg);
        if (!loader || arg.rfind("--", 0) == 0) {
            return BadUsage(ctx, "kaldu load-host-file: no loader reads '" + arg + "'");
        }
        if (std::find(caricatori.begin(), caricatori.end(), loader) == caricatori.end())
            caricatori.push_back(loader);
    }
    if (azienda.empty() || caricatori.empty())
        return BadUsage(ctx);

    auto& g = core::G();
    g.AziendaSelezionata = azienda;
    const auto aziende = model::Applicazione().Aziende();
    const auto scelta = aziende ? aziende->Item(azienda) : nullptr;
    if (!scelta) {
        ctx.err << "kaldu load-host-file: company " << azienda << " is not configured\n";
        return 1;
    }
    g.DatabaseCorrente = storage::Database::open(
        platform::resolvePath(platform::joinWindowsPath(scelta->GetPath(), "vorsep.mdb")));

    TerminalProgress progress(ctx.err);
    int rc = 0;
    for (const auto* loader : caricatori) {
        const auto report = hostfiles::Importa(*loader, progress.ifTerminal());
        ctx.out << hostfiles::describe(report);
        if (!report.ok)
            rc = 1;
    }
    g.DatabaseCorrente->close();
    g.DatabaseCorrente.reset();
    return rc;
}

}  // namespace kaldu::app

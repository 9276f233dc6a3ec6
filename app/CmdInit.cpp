// `kaldu init`: prepares a data root (fixed folders, empty templates) and
// runs the application's start-up on it, so that the data folder holds its
// configuration and terminal databases and the root is ready to use. Exit
// status 1 when something could not be made.
#include "app/Command.h"
#include "core/Globals.h"
#include "core/Shell.h"
#include "model/CKALDU.h"
#include "platform/Files.h"
#include "platform/Paths.h"

namespace kaldu::app {

bool ReportPreparation(CommandContext& ctx, const core::EsitoPreparazione& esito, bool listMade) {
    if (listMade)
        for (const auto& path : esito.modelliFatti)
            ctx.err << "made " << path << "\n";
    for (const auto& errore : esito.errori)
        ctx.err << "kaldu " << ctx.command.name << ": cannot make " << errore << "\n";
    return esito.errori.empty();
}

int CmdInit(CommandContext& ctx) {
    if (!ctx.args.empty())
        ArgReader::unexpected(ctx.args.front());
    bool ok = ReportPreparation(ctx, core::PreparaCartelleEModelli(), true);
    // The start-up copies the databases the data folder lacks from their
    // templates; it reports nothing itself, so what it left out is looked
    // for here.
    model::Applicazione();
    const std::string& cartella = core::G().PercorsoApplicazione;
    for (const char* database : {"Configurazione.mdb", "terminal.mdb"}) {
        const std::string percorso = platform::joinWindowsPath(cartella, database);
        if (!platform::FileExists(percorso)) {
            ctx.err << "kaldu " << ctx.command.name << ": cannot make " << percorso << "\n";
            ok = false;
        }
    }
    return ok ? 0 : 1;
}

}  // namespace kaldu::app

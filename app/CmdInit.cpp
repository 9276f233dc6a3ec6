// `kaldu init`: prepares the data root (fixed folders, empty templates)
// without starting the application.
#include "app/Command.h"
#include "core/Shell.h"

namespace kaldu::app {

bool ReportPreparation(CommandContext& ctx, const core::EsitoPreparazione& esito, bool listMade) {
    if (listMade)
        for (const auto& path : esito.modelliFatti)
            ctx.err << "made " << path << "\n";
    for (const auto& errore : esito.errori)
        ctx.err << "kaldu: cannot make " << errore << "\n";
    return esito.errori.empty();
}

int CmdInit(CommandContext& ctx) {
    if (!ctx.args.empty())
        return BadUsage(ctx);
    return ReportPreparation(ctx, core::PreparaCartelleEModelli(), true) ? 0 : 1;
}

}  // namespace kaldu::app

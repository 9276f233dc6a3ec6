// `kaldu init`: prepares the data root (fixed folders, empty templates)
// without starting the application.
#include "app/Command.h"
#include "core/Shell.h"

namespace kaldu::app {

int CmdInit(CommandContext& ctx) {
    if (!ctx.args.empty()) {
        ctx.err << "usage: kaldu init\n";
        return 2;
    }
    const auto esito = core::PreparaCartelleEModelli();
    for (const auto& path : esito.modelliFatti)
        ctx.err << "made " << path << "\n";
    for (const auto& errore : esito.errori)
        ctx.err << "kaldu: cannot make " << errore << "\n";
    return esito.errori.empty() ? 0 : 1;
}

}  // namespace kaldu::app

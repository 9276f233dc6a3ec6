// `kaldu init`: prepares the data root without starting the application.
#include "app/Command.h"
#include "app/Installazione.h"

namespace kaldu::app {

int CmdInit(CommandContext& ctx) {
    if (!ctx.args.empty()) {
        ctx.err << "usage: kaldu init\n";
        return 2;
    }
    for (const auto& path : PreparaInstallazione()) ctx.err << "made " << path << "\n";
    return 0;
}

}  // namespace kaldu::app

// `kaldu init`: prepares the data root without starting the application.
#include "app/Command.h"
#include "storage/Templates.h"

namespace kaldu::app {

int CmdInit(CommandContext& ctx) {
    if (!ctx.args.empty()) {
        ctx.err << "usage: kaldu init\n";
        return 2;
    }
    for (const auto& t : storage::Templates())
        if (storage::EnsureTemplate(t.name)) ctx.err << "made " << t.windowsPath << "\n";
    return 0;
}

}  // namespace kaldu::app

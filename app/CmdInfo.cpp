// `kaldu info`: the data side of start-up, then what it found.
#include "app/Command.h"
#include "platform/DataRoot.h"

namespace kaldu::app {

int CmdInfo(CommandContext& ctx) {
    if (!ctx.args.empty()) {
        ctx.err << "usage: kaldu info\n";
        return 2;
    }
    ctx.out << "data-root: " << platform::DataRoot::current().string() << "\n";
    return 0;
}

}  // namespace kaldu::app

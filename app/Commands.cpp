// The table of commands. Each command lives in a file of its own.
#include "app/Command.h"

namespace kaldu::app {

int CmdInfo(CommandContext&);
int CmdInit(CommandContext&);
int CmdSearch(CommandContext&);
int CmdWarehouseReplay(CommandContext&);

const std::vector<Command>& Commands() {
    static const std::vector<Command> all = {
        {"info", "info                      start up and print the data folder, companies and events",
         CmdInfo},
        {"init", "init                      prepare the data root: template databases and folders", CmdInit},
        {"search",
         "search --company C ...     find customers by --name T [--initial], --keyrag T, --line L, --ipod C, "
         "--mastro M, --sotconto S; --all: every company of the event",
         CmdSearch},
        {"warehouse-replay",
         "warehouse-replay --db PATH FILE  hand each line of FILE to the warehouse dispatcher",
         CmdWarehouseReplay},
    };
    return all;
}

}  // namespace kaldu::app

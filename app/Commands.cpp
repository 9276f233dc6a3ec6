// The table of commands. Each command lives in a file of its own.
#include "app/Command.h"

namespace kaldu::app {

int CmdEnvironment(CommandContext&);
int CmdExportMobile(CommandContext&);
int CmdInfo(CommandContext&);
int CmdInit(CommandContext&);
int CmdLoadHostFile(CommandContext&);
int CmdSearch(CommandContext&);
int CmdTerminal(CommandContext&);
int CmdWarehouseReplay(CommandContext&);

const std::vector<Command>& Commands() {
    static const std::vector<Command> all = {
        {"environment", "create|import|export [--company CODE]",
         "company databases as replicas of their warehouse database", CmdEnvironment},
        {"export-mobile", "", "write the mobile-app XML file and copy it to the export path",
         CmdExportMobile},
        {"info", "", "start up and print the data folder, companies and events", CmdInfo},
        {"init", "", "prepare the data root: template databases and folders", CmdInit},
        {"load-host-file", "--company CODE FILE...",
         "load host files of the company's staging folder and report", CmdLoadHostFile},
        {"search",
         "--company CODE [--all] [--name TEXT [--initial]] [--keyrag TEXT] [--line L] [--ipod CODE] "
         "[--mastro M] [--sotconto S]",
         "find customers by at least one criterion; --all: every company of the event", CmdSearch},
        {"terminal", "prepare|denso|serial|check-overlap",
         "terminal database, terminal files and their transfer, price-list overlap check", CmdTerminal},
        {"warehouse-replay", "--db PATH FILE", "hand each line of FILE to the warehouse dispatcher",
         CmdWarehouseReplay},
    };
    return all;
}

}  // namespace kaldu::app

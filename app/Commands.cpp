// The table of commands. Each command lives in a file of its own.
#include "app/Command.h"

namespace kaldu::app {

int CmdArchiveFromWarehouse(CommandContext&);
int CmdCheck(CommandContext&);
int CmdCopyFromEvent(CommandContext&);
int CmdEnvironment(CommandContext&);
int CmdExportMobile(CommandContext&);
int CmdImport(CommandContext&);
int CmdInfo(CommandContext&);
int CmdInit(CommandContext&);
int CmdLinkParams(CommandContext&);
int CmdLoadHostFile(CommandContext&);
int CmdReport(CommandContext&);
int CmdSearch(CommandContext&);
int CmdSetupSample(CommandContext&);
int CmdTerminal(CommandContext&);
int CmdVerify(CommandContext&);
int CmdWarehouse(CommandContext&);
int CmdWarehouseReplay(CommandContext&);
int CmdWindow(CommandContext&);

const std::vector<Command>& Commands() {
    static const std::vector<Command> all = {
        {"archive-from-warehouse", "--company CODE",
         "replace the company database's master tables by the warehouse database's", CmdArchiveFromWarehouse},
        {"check", "N --company CODE",
         "run consistency check N (0-6) of the company's imported data and print its rows", CmdCheck},
        {"copy-from-event", "customers|themes|all --company CODE [--event POSITION]",
         "copy new customers or themes from the earlier event, or replace the company data by an earlier "
         "event's",
         CmdCopyFromEvent},
        {"environment", "create|import|export [--company CODE]",
         "company databases as replicas of their warehouse database", CmdEnvironment},
        {"export-mobile", "", "write the mobile-app XML file and copy it to the export path",
         CmdExportMobile},
        {"import", "ANAGRAFICI|COLLEZIONI --company CODE --source PATH [--zip]",
         "import a set of host files (a folder, \"A:\\\" or trasf.zip) into the company database", CmdImport},
        {"info", "", "start up and print the data folder, companies and events", CmdInfo},
        {"init", "", "prepare the data root: templates, folders, and the data folder's databases", CmdInit},
        {"link-params", "--company CODE [--set NAME=VALUE ...]",
         "print the company's link parameters, or change and store them", CmdLinkParams},
        {"load-host-file", "--company CODE FILE...",
         "load host files of the company's staging folder and report", CmdLoadHostFile},
        {"report",
         "areas --company CODE | labels articles --company CODE [--article A] [--colour C] [--series S] "
         "[--serial N] [--serial-series N] [--rows R] [--copies K]",
         "check the orders' sales areas into TR_Errori, or build the article label table TR_Etichette",
         CmdReport},
        {"search",
         "--company CODE [--all] [--name TEXT [--initial]] [--keyrag TEXT] [--line L] [--ipod CODE] "
         "[--mastro M] [--sotconto S]",
         "find customers by at least one criterion; --all: every company of the event", CmdSearch},
        {"setup-sample", "",
         "configure the sample company 01 with its lines, an event and its participations", CmdSetupSample},
        {"terminal", "prepare|denso|serial|check-overlap|groups-auto",
         "terminal database, terminal files and their transfer, price-list overlap check, automatic sales "
         "areas",
         CmdTerminal},
        {"verify", "--company CODE [--source PATH] [--zip]",
         "check a set of host files before import and list the files found", CmdVerify},
        {"warehouse", "--company CODE [--prices-only] [--reset] [--host-port N]",
         "load the company's warehouse database from the host and print the run log", CmdWarehouse},
        {"warehouse-replay", "--db PATH FILE", "hand each line of FILE to the warehouse dispatcher",
         CmdWarehouseReplay},
        {"window", "NAME [OPTIONS] [--grab FILE.png]",
         "open a window on the data root to try it by hand (without NAME: the list of windows)", CmdWindow},
    };
    return all;
}

}  // namespace kaldu::app

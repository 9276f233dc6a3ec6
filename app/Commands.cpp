// The table of commands. Each command lives in a file of its own.
#include "app/Command.h"

namespace kaldu::app {

// These declarations let the table below store each runner as a plain CommandFunction pointer. A
// runner whose definition has another signature, or sits outside kaldu::app, still compiles here
// but fails at link time. CmdHelp is not among them because Command.h declares it for
// CommandLine.cpp, which compares `run` with it to answer help without starting the application.
int CmdArchiveFromWarehouse(CommandContext&);
// Check 6 asks a question, and its scripted answer must stand before the command name: in `kaldu
// --answers yes check 6 --company 01` the global loop reads the answer, while after `check` the
// same words would land in the command's own arguments.
int CmdCheck(CommandContext&);
// The usage line names --company twice, and takesValue stops at the first match whose word does
// not end in a bracket. Both are followed by CODE, so the two forms agree; keep it so if either
// changes.
int CmdCopyFromEvent(CommandContext&);
// Leaving out --company means every company, so a blank code must not pass for an absent one:
// ArgReader::code throws UsageError on it, and the run ends with status 2.
int CmdEnvironment(CommandContext&);
// Its arguments text is "" and not null, because synopsis() dereferences the pointer to decide
// whether a blank follows the name.
int CmdExportMobile(CommandContext&);
// In `import ANAGRAFICI --source -h` the -h is the path, since PATH follows --source in the usage
// line. After --zip, which closes its own bracket and takes no value, -h prints the help.
int CmdImport(CommandContext&);
// Runs between CaricaTabellaMessaggi and ChiudiApplicazione, as every runner but CmdHelp does. A 0
// returned here still becomes 1 when the shutdown or the reset of the globals raises an error.
int CmdInfo(CommandContext&);
// A runner may simply throw: runCommand turns a UsageError into the usage line and status 2, and
// anything else into a message and status 1, and the shutdown runs in either case.
int CmdInit(CommandContext&);
// The word after --set in the usage line is NAME=VALUE, so takesValue counts it as a placeholder;
// the "..." behind it is never looked at. Were "..." directly after --set, the option would seem
// to take no value.
int CmdLinkParams(CommandContext&);
int CmdLoadHostFile(CommandContext&);
// Options are compared as whole words, so --serial and --serial-series are not confused, whichever
// comes first in the usage line.
int CmdReport(CommandContext&);
// "[--initial]]" ends in a bracket and so takes no value, while "[--name" is followed by TEXT.
// Hence `--name -h` searches for the text -h, and `--initial -h` prints the help.
int CmdSearch(CommandContext&);
// When the runner returns a status other than 0, that status is the exit status, even if the
// shutdown then fails too; the shutdown's message is still printed.
int CmdSetupSample(CommandContext&);
// The usage line holds only choices joined by bars and no option, so --help or -h anywhere among
// the arguments prints the help and nothing is prepared or sent.
int CmdTerminal(CommandContext&);
int CmdVerify(CommandContext&);
// Only --company and --host-port are followed by a placeholder; --prices-only and --reset close
// their own brackets, so a -h after either asks for help.
int CmdWarehouse(CommandContext&);
// Only the word right after --db is its value: `--db -h x` takes -h as the path, but `--db x -h`
// prints the help, although FILE is a placeholder too.
int CmdWarehouseReplay(CommandContext&);
// The name "window" is also compared as text in commandHelp and optionsOf. Renaming the entry
// alone would drop the list of windows from its help, and the chosen window's own options from the
// search for --help.
int CmdWindow(CommandContext&);

// The help texts say what each option does; the company is always a
// configured one (`kaldu info` lists them).
const std::vector<Command>& Commands() {
    // Entries are filled by position, and the three texts after the name share one type, so
    // swapping two compiles silently. The second is parsed as well as printed: takesValue splits
    // it at blanks. Where it is built from two adjacent literals, the blank ending the first
    // matters: without it "[--series S]" and "[--serial N]" would give the word "S][--serial",
    // --serial would not be found, and `--serial -h` would print the help. findCommand takes the
    // first equal name, so a duplicate would never run.
    static const std::vector<Command> all = {
        {"archive-from-warehouse", "--company CODE",
         "replace the company database's master tables by the warehouse database's",
         "Copies the 18 tables of the company's warehouse database (named by its link\n"
         "parameter file) into the company database in one transaction, then rebuilds\n"
         "the sales areas. Prints the rows copied per table, then the outcome.",
         CmdArchiveFromWarehouse},
        {"check", "N --company CODE",
         "run consistency check N (0-6) of the company's imported data and print its rows",
         "  N               the check, 0 to 6, as numbered in the checks window\n"
         "  --company CODE  the company whose imported data is checked\n"
         "Prints the rows of the result, tab-separated, or \"Nessun errore riscontrato !!\".\n"
         "Check 6 then asks whether the articles listed get the placeholder price\n"
         "(answer with --answers). Exit 1 when the check could not run.",
         CmdCheck},
        {"copy-from-event", "customers|themes --company CODE | all --company CODE [--event POSITION]",
         "copy new customers or themes from the earlier event, or replace the company data by an earlier "
         "event's",
         "  customers       the customers entered at the fair of the event before the latest\n"
         "  themes          the themes of the event before the latest\n"
         "  all             the whole company database of an earlier event, its order\n"
         "                  tables emptied (asks first: answer with --answers)\n"
         "  --event POSITION  (all only) the event's position in start-date order, from 1;\n"
         "                  by default the one before the latest\n"
         "Prints the rows added and refused (customers, themes), then the outcome.",
         CmdCopyFromEvent},
        {"environment", "create|import|export [--company CODE]",
         "company databases as replicas of their warehouse database",
         "  create          moves the old files of the company folders to a dated backup\n"
         "                  folder and makes every replica anew\n"
         "  import          brings the warehouse database's changes into the company database\n"
         "  export          the other way\n"
         "  --company CODE  only this company (default: every company; an empty CODE is\n"
         "                  refused)\n"
         "One line per company: code, operation, ok/failed, what was done (create first\n"
         "prints the backup folder); each company that failed is named on stderr too.",
         CmdEnvironment},
        {"export-mobile", "", "write the mobile-app XML file and copy it to the export path",
         "Writes the XML file of the settings' mobile company for the active event and\n"
         "copies it to the export path of the settings; prints the file, its element\n"
         "count, where it was copied and what it holds. Prints nothing on stdout when\n"
         "it fails.",
         CmdExportMobile},
        {"help", "[COMMAND]", "the general usage, or one command's options and what it does",
         "Without COMMAND: the global options and the list of commands; with it, as\n"
         "`kaldu COMMAND --help`: the command's usage, its options and what it does.\n"
         "Touches no data root.",
         CmdHelp},
        {"import", "ANAGRAFICI|COLLEZIONI --company CODE --source PATH [--zip]",
         "import a set of host files (a folder, \"A:\\\" or trasf.zip) into the company database",
         "  ANAGRAFICI|COLLEZIONI  customer-side master data, or collections and price lists\n"
         "  --company CODE  the company imported into\n"
         "  --source PATH   \"A:\\\" (the diskette: the root's folder a), a Windows path on the\n"
         "                  root, or a folder of this machine\n"
         "  --zip           take the archive trasf.zip from the source\n"
         "Prints per loader its name and table and either \"loaded, N rows written\" (with\n"
         "the records refused) or \"FAILED\" and why, then per file \"N of N records read\"\n"
         "and the first reasons for refused records; then the sales areas written and\n"
         "\"import: done\" (or cancelled, refused, failed: the reason on stderr).",
         CmdImport},
        {"info", "", "start up and print the data folder, companies and events",
         "Runs the start-up on the data root and prints one \"key: value\" line each:\n"
         "the data folder, settings file, companies, events and their participations.",
         CmdInfo},
        {"init", "", "prepare the data root: templates, folders, and the data folder's databases",
         "Makes the fixed folders and empty templates of the data root, then runs the\n"
         "start-up so that the data folder holds its databases; lists what it made.\n"
         "A database the data folder holds that does not open as one is reported and\n"
         "nothing is made (exit 1).",
         CmdInit},
        {"link-params", "--company CODE [--set NAME=VALUE ...]",
         "print the company's link parameters, or change and store them",
         "  --company CODE  the company whose link parameter file (c:\\vorsep\\system.net\\)\n"
         "                  is read\n"
         "  --set NAME=VALUE  changes one setting (LocazioneDB, CodiceDitta, IndirizzoIP,\n"
         "                  Stagione, ClienteDa, ClienteA, FattureDa, EsercizioBil); the\n"
         "                  file is written with the checks of the parameter window",
         CmdLinkParams},
        {"load-host-file", "--company CODE FILE...",
         "load host files of the company's staging folder and report",
         "  --company CODE  the company loaded into\n"
         "  FILE            a host file name (a101) or a loader name, in the company's\n"
         "                  staging folder (the data folder's TMP and the code: TMP01)\n"
         "Prints each loader's report; a FILE not in the staging folder refuses the\n"
         "whole run before anything is loaded.",
         CmdLoadHostFile},
        {"report",
         "areas --company CODE | labels articles --company CODE [--article A] [--colour C] [--series S] "
         "[--serial N] [--serial-series N] [--rows R] [--copies K]",
         "check the orders' sales areas into TR_Errori, or build the article label table TR_Etichette",
         "  --company CODE  the company whose orders are checked, or whose code the\n"
         "                  label serials may take\n"
         "  areas           every order header of the company against its sales area in the\n"
         "                  terminal database; the orders that no longer match rebuild\n"
         "                  TR_Errori in the company database and are printed\n"
         "  labels articles rebuilds TR_Etichette of the report work database\n"
         "                  (c:\\vorsep\\kaldu2000\\report\\workdb.mdb) with R x K identical\n"
         "                  article label rows, each holding (blank when not given):\n"
         "  --article A     the article (column Articolo)\n"
         "  --colour C      the colour (Colore)\n"
         "  --series S      the series (Serie)\n"
         "  --serial N      the serial (Serial)\n"
         "  --serial-series N  the serial of the series (SerialSerie); with a blank colour\n"
         "                  and more than one company configured, the company code is\n"
         "                  appended to both serials\n"
         "  --rows R        label rows per copy (default 1)\n"
         "  --copies K      copies of those rows (default 1); R and K are whole numbers\n"
         "                  from 0, R x K at most 500,000\n"
         "Prints the serials as stored and the rows written (rows: N).",
         CmdReport},
        {"search",
         "--company CODE [--all] [--name TEXT [--initial]] [--keyrag TEXT] [--line L] [--ipod CODE] "
         "[--mastro M] [--sotconto S]",
         "find customers by at least one criterion; --all: every company of the event",
         "  --company CODE  the company searched\n"
         "  --all           every company of the active event\n"
         "  --name TEXT     part of the name (--initial: the start of it)\n"
         "  --keyrag TEXT, --line L, --ipod CODE, --mastro M, --sotconto S  the other criteria\n"

         "One tab-separated line per customer: company, code, name, town, country, serial.",
         CmdSearch},
        {"setup-sample", "",
         "configure the sample company 01 with its lines, an event and its participations",
         "Configures company 01 (lines U1 and D1), the event \"Fiera campione\" with the\n"
         "collections PE27U and PE27D, its general parameters and the mobile export;\n"
         "running it again changes nothing.",
         CmdSetupSample},
        {"terminal", "prepare|denso|serial|check-overlap|groups-auto",
         "terminal database, terminal files and their transfer, price-list overlap check, automatic sales "
         "areas",
         "  prepare         refills the terminal database for the active event\n"
         "  denso, serial   also writes the terminal files of that variant to the data\n"
         "                  folder's TMP and hands them to the transfer program; a\n"
         "                  preparation that failed in any part writes and sends nothing\n"
         "  check-overlap   whether two collections of one company of the event price\n"
         "                  one article under the same grouping, currency, unit of\n"
         "                  measure, colour type and cost code, whatever the prices (a\n"
         "                  terminal would get two prices under one sales-area code):\n"
         "                  prints \"overlap: \" with the company, article, collections\n"
         "                  and terms of the first found, else \"no overlap: \" with the\n"
         "                  companies read; a company not read is named on stderr (exit 1)\n"
         "  groups-auto     rebuilds the sales areas from every participation's price lists",
         CmdTerminal},
        {"verify", "--company CODE [--source PATH] [--zip]",
         "check a set of host files before import and list the files found",
         "  --company CODE  the company the files are for\n"
         "  --source PATH   as for import; without it the source and the zip option come\n"
         "                  from the settings (ImportPath, ImportZipFormat)\n"
         "  --zip           take the archive trasf.zip from the source",
         CmdVerify},
        {"warehouse", "--company CODE [--prices-only] [--reset] [--host-port N]",
         "load the company's warehouse database from the host and print the run log",
         "  --company CODE  the company whose warehouse database is loaded\n"
         "  --prices-only   only the price lists\n"
         "  --reset         a full reload\n"
         "  --host-port N   the host's port (default 7400)\n"
         "Prints the run log (dwh.log); progress on stderr when it is a terminal.",
         CmdWarehouse},
        {"warehouse-replay", "--db PATH FILE", "hand each line of FILE to the warehouse dispatcher",
         "  --db PATH       the warehouse database (a Windows path on the root or a path of\n"
         "                  this machine), made from the template when missing\n"
         "  FILE            one host reply per line\n"
         "Prints per table the rows added, changed and deleted and the error rows.",
         CmdWarehouseReplay},
        {"window", "NAME [OPTIONS] [--grab FILE.png]",
         "open a window on the data root to try it by hand (without NAME: the list of windows)",
         "  NAME            the window, as the form is named (see the list below)\n"
         "  --grab FILE.png saves a picture of the window (its folder must exist)",
         CmdWindow},
    };
    // The reference stays valid until the program ends, since the table is static and const.
    // findCommand returns pointers into it and CommandContext keeps a reference to an entry, so a
    // table built anew on each call would leave both dangling.
    return all;
}

}  // namespace kaldu::app

// `kaldu init`: prepares a data root (fixed folders, empty templates) and
// runs the application's start-up on it, so that the data folder holds its
// configuration and terminal databases and the root is ready to use. Exit
// status 1 when something could not be made.
//
// The start-up keeps a database the data folder already holds, whatever it
// holds. So before anything is made, each one there must open as a
// database: one that does not is reported with the engine's number and
// text, and the root is left as it was found.
#include "app/Command.h"
#include "core/FileINI.h"
#include "core/Globals.h"
#include "core/Shell.h"
#include "model/CKALDU.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "platform/FixedFolders.h"
#include "platform/Paths.h"
#include "storage/Database.h"

#include <filesystem>

namespace kaldu::app {

namespace {

// The databases of the data folder, made by the start-up when missing.
constexpr const char* kDatabaseCartellaDati[] = {"Configurazione.mdb", "terminal.mdb"};

// The data folder as the start-up takes it: the settings file of the
// built-in data folder names it. Reading the settings writes nothing.
std::string cartellaDati() {
    core::FileINI ini(std::string(platform::kDataFolder) + "\\Kaldu.ini");
    ini.Load();
    return ini.INIApp_Path;
}

// True when every database the data folder holds opens as one; else the
// first that does not is reported. Nothing is written, no lock file made.
bool databaseUtilizzabili(CommandContext& ctx) {
    const std::string cartella = cartellaDati();
    for (const char* database : kDatabaseCartellaDati) {
        const std::string percorso = platform::joinWindowsPath(cartella, database);
        try {
            std::error_code ec;
            const auto file = platform::resolvePath(percorso);
            if (std::filesystem::exists(file, ec))
                storage::checkOpensAsDatabase(file);
        } catch (const Error& e) {
            ctx.err << "kaldu " << ctx.command.name << ": " << percorso << " cannot be read: " << e.what()
                    << " (error " << e.number() << "); the data root was left as it was\n";
            return false;
        }
    }
    return true;
}

}  // namespace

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
    if (!databaseUtilizzabili(ctx))
        return 1;
    bool ok = ReportPreparation(ctx, core::PreparaCartelleEModelli(), true);
    // The start-up copies the databases the data folder lacks from their
    // templates; it reports nothing itself, so what it left out is looked
    // for here.
    model::Applicazione();
    const std::string& cartella = core::G().PercorsoApplicazione;
    for (const char* database : kDatabaseCartellaDati) {
        const std::string percorso = platform::joinWindowsPath(cartella, database);
        if (!platform::FileExists(percorso)) {
            ctx.err << "kaldu " << ctx.command.name << ": cannot make " << percorso << "\n";
            ok = false;
        }
    }
    return ok ? 0 : 1;
}

}  // namespace kaldu::app

// `kaldu init`: prepares a data root (fixed folders, empty templates) and
// runs the application's start-up on it, so that the data folder holds its
// configuration and terminal databases and the root is ready to use. Exit
// status 1 when something could not be made.
//
// The start-up keeps a database the data folder already holds, whatever it
// holds, and copies a template as it is. So before anything is made, each
// database there and each template there is must open as a database, no
// database or template may be a link to nothing, and the settings file
// must be readable: what is not is reported with the reason, and the root
// is left as it was found.
#include "app/Command.h"
#include "core/FileINI.h"
#include "core/Globals.h"
#include "core/Shell.h"
#include "model/CKALDU.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "platform/FixedFolders.h"
#include "platform/Paths.h"
#include "platform/ReplacementFile.h"
#include "storage/Database.h"
#include "storage/Templates.h"

#include <filesystem>

namespace kaldu::app {

namespace {

// Reported in one form: what could not be read, and that nothing was made.
void riporta(CommandContext& ctx, const std::string& percorso, const Error& e) {
    ctx.err << "kaldu " << ctx.command.name << ": " << percorso << " cannot be read: " << e.what()
            << " (error " << e.number() << "); the data root was left as it was\n";
}

// True when every database the data folder and the start-up's folder hold,
// and every template there is, opens as one; else the first that does not
// is reported. A database that is a link to nothing is refused too (the
// start-up would copy a template over the link). Nothing is written, no
// lock file made.
bool databaseUtilizzabili(CommandContext& ctx) {
    const std::string cartella = model::CartellaDatiAvvio();
    model::VerificaDatabaseAvvio(cartella);
    std::vector<std::string> percorsi = model::DatabaseCartellaDati(cartella);
    for (const auto& m : model::DatabaseDiAvvio())
        percorsi.push_back(m.cercato);
    for (const auto& percorso : percorsi) {
        try {
            std::error_code ec;
            const auto file = platform::resolvePath(percorso);
            if (std::filesystem::exists(file, ec))
                storage::checkOpensAsDatabase(file);
        } catch (const Error& e) {
            riporta(ctx, percorso, e);
            return false;
        }
    }
    // A template is copied as it is: one that does not open would become
    // the data folder's database, and one that is a link to nothing would
    // be built where the link points. Every one is looked at, links
    // included, before any is made or copied.
    for (const auto& t : storage::Templates()) {
        try {
            model::VerificaModello(t.windowsPath);
        } catch (const Error& e) {
            riporta(ctx, t.windowsPath, e);
            return false;
        }
    }
    return true;
}

}  // namespace

bool PreparaRadice(CommandContext& ctx, bool listMade) {
    model::VerificaDatabaseAvvio(model::CartellaDatiAvvio());
    model::VerificaModelliAvvio();
    const core::EsitoPreparazione esito = core::PreparaCartelleEModelli();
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
    bool ok = PreparaRadice(ctx, true);
    // The start-up copies the databases the data folder lacks from their
    // templates; it reports nothing itself, so what it left out is looked
    // for here.
    model::Applicazione();
    // A copy killed part-way left its temporary file in the data folder;
    // this start copied nothing there when the databases were made
    // meanwhile, so what no live writer holds goes here all the same.
    try {
        platform::ReplacementFile::removeLeftovers(platform::resolvePath(core::G().PercorsoApplicazione),
                                                   platform::kTemporaryPrefix);
    } catch (const Error&) {
        // A folder that cannot be read keeps its leftovers for the next run.
    }
    for (const auto& percorso : model::DatabaseCartellaDati(core::G().PercorsoApplicazione)) {
        if (!platform::FileExists(percorso)) {
            ctx.err << "kaldu " << ctx.command.name << ": cannot make " << percorso << "\n";
            ok = false;
        }
    }
    return ok ? 0 : 1;
}

}  // namespace kaldu::app

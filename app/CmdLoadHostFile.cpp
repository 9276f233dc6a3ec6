// `kaldu load-host-file --company CODE FILE...`: loads host export files of
// the company's staging folder (the data folder, "\tmp" and the code) into
// the company database, one loader per file named ("a050" also reads its
// translation file a050L), and prints each loader's report on stdout.
// Progress goes to stderr when stderr is a terminal. Exit status 0 when
// every loader stored its table, 1 when one failed (its table is left as it
// was), a file named is not in the staging folder (nothing is loaded then:
// a missing file would read as no records and empty its table) or the
// company cannot be worked on, 2 for bad usage.
#include "app/Command.h"
#include "app/EsitoComando.h"
#include "app/TerminalProgress.h"
#include "core/Globals.h"
#include "hostfiles/Importa.h"
#include "model/Azienda.h"
#include "model/CKALDU.h"
#include "model/SegnoRicostruzione.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/TextCase.h"
#include "storage/Database.h"

#include <algorithm>
#include <filesystem>

namespace kaldu::app {

namespace {

// The file an argument names: itself when it is a file of the loader, the
// loader's main file when it is the loader's name.
std::string fileNominato(const std::string& arg, const hostfiles::LoaderDef& loader) {
    if (loader.translation && platform::equalsNoCase(arg, loader.translation->file))
        return loader.translation->file;
    return loader.main.file;
}

bool fileNellaCartella(const std::filesystem::path& cartella, const std::string& nome) {
    try {
        std::error_code ec;
        return std::filesystem::symlink_status(platform::resolveRelative(cartella, nome), ec).type() ==
               std::filesystem::file_type::regular;
    } catch (const Error&) {
        return false;
    }
}

}  // namespace

int CmdLoadHostFile(CommandContext& ctx) {
    std::string azienda;
    std::vector<const hostfiles::LoaderDef*> caricatori;
    std::vector<std::string> nominati;
    ArgReader a{ctx.args};
    while (!a.done()) {
        const std::string arg = a.next();
        if (arg == "--company") {
            azienda = a.code(arg);
            continue;
        }
        if (arg.starts_with("-"))
            ArgReader::unexpected(arg);
        const auto* loader = hostfiles::findLoader(arg);
        if (!loader)
            throw UsageError{"no loader reads '" + arg + "'"};
        if (std::find(caricatori.begin(), caricatori.end(), loader) == caricatori.end())
            caricatori.push_back(loader);
        nominati.push_back(fileNominato(arg, *loader));
    }
    ArgReader::require(!azienda.empty(), "--company CODE");
    ArgReader::require(!caricatori.empty(), "at least one FILE");

    auto& g = core::G();
    if (!ScegliAzienda(ctx, azienda))
        return 1;
    const auto scelta = model::Applicazione().Aziende()->Item(azienda);
    const auto cartella = hostfiles::stagingFolder();
    bool mancanti = false;
    for (const auto& nome : nominati) {
        if (fileNellaCartella(cartella, nome))
            continue;
        ctx.err << "kaldu load-host-file: " << nome << " is not in the staging folder " << cartella.string()
                << "\n";
        mancanti = true;
    }
    if (mancanti)
        return 1;
    model::RifiutaSeRicostruzioneInterrotta(azienda);
    g.DatabaseCorrente = storage::Database::open(
        platform::resolvePath(platform::joinWindowsPath(scelta->GetPath(), "vorsep.mdb")));

    TerminalProgress progress(ctx.err);
    int rc = 0;
    for (const auto* loader : caricatori) {
        const auto report = hostfiles::Importa(*loader, progress.ifTerminal());
        ctx.out << hostfiles::describe(report);
        if (report.ok)
            continue;
        ctx.err << "kaldu load-host-file: " << report.loader << " (" << report.table
                << ") failed, its table left as it was: " << report.failure << "\n";
        rc = 1;
    }
    g.DatabaseCorrente->close();
    g.DatabaseCorrente.reset();
    return rc;
}

}  // namespace kaldu::app

// `kaldu import ANAGRAFICI|COLLEZIONI --company CODE --source PATH [--zip]`
// and `kaldu verify --company CODE [--source PATH] [--zip]`: the host-file
// import and its verification for one configured company.
//
// PATH is "A:\" (the diskette, the data root's folder a), a Windows path
// on the data root, or a folder of this machine; an empty PATH is bad usage.
// Without --source, verify takes the source and the zip option from the
// settings (ImportPath, ImportZipFormat); the options hold for this run only
// and are not saved.
// Questions are answered from --answers, else from the terminal, else with
// each box's default button.
//
// On stdout: per loader its table, the rows written and the records read and
// refused per file (import), or the files found (verify), then
// "import: done" / "verify: done". Exit
// status 0 when done; 1 when cancelled, refused or failed, with the reason
// on stderr; 2 for bad usage.
#include "app/Command.h"
#include "app/EsitoComando.h"
#include "app/ShellPredefinita.h"
#include "app/TerminalProgress.h"
#include "core/FileINI.h"
#include "core/Globals.h"
#include "hostfiles/ImportaArchivi.h"
#include "hostfiles/VerificaDischetto.h"
#include "model/Azienda.h"
#include "model/CKALDU.h"
#include "platform/Paths.h"

#include <filesystem>
#include <optional>

namespace kaldu::app {

namespace {

struct Opzioni {
    std::string tipo;
    std::string azienda;
    std::optional<std::string> sorgente;
    bool zip = false;
};

// Reads the options; bad usage is a UsageError.
Opzioni leggiOpzioni(const std::vector<std::string>& args, bool conTipo) {
    Opzioni o;
    ArgReader a{args};
    if (conTipo) {
        o.tipo = a.done() ? "" : a.next();
        if (o.tipo != hostfiles::kAnagrafici && o.tipo != hostfiles::kCollezioni)
            throw UsageError{o.tipo.empty()
                                 ? "the kind ANAGRAFICI or COLLEZIONI is needed"
                                 : "the kind ANAGRAFICI or COLLEZIONI comes first, not '" + o.tipo + "'"};
    }
    while (!a.done()) {
        const std::string arg = a.next();
        if (arg == "--zip")
            o.zip = true;
        else if (arg == "--company")
            o.azienda = a.code(arg);
        else if (arg == "--source")
            o.sorgente = a.path(arg);
        else
            ArgReader::unexpected(arg);
    }
    ArgReader::require(!o.azienda.empty(), "--company CODE");
    ArgReader::require(!conTipo || o.sorgente.has_value(), "--source PATH");
    return o;
}

// "A:\" and Windows paths map onto the data root; anything else is a
// folder of this machine.
hostfiles::Sorgente sorgenteDa(const std::string& percorso) {
    if (platform::hasDrive(percorso))
        return hostfiles::SorgenteDaPercorso(percorso);
    return hostfiles::SorgenteDaCartella(std::filesystem::absolute(percorso));
}

// Why the source folder cannot be read from, "" when it can: a folder that
// is not there would read as a set without any of its files. The diskette
// is asked for when it is read.
std::string sorgenteIllegibile(const std::string& percorso, const hostfiles::Sorgente& sorgente) {
    std::error_code ec;
    if (sorgente.dischetto || std::filesystem::is_directory(sorgente.cartella, ec))
        return "";
    return "the source folder " + percorso +
           (std::filesystem::exists(sorgente.cartella, ec) ? " is not a folder" : " does not exist");
}

// The refused entries of an archive come first, then how the run ended.
int riporta(CommandContext& ctx, hostfiles::Stato stato, const std::string& motivo) {
    if (auto* shell = dynamic_cast<ShellPredefinita*>(&core::Shell());
        shell && !shell->UltimoErroreZip().empty())
        ctx.err << "kaldu " << ctx.command.name << ": the archive was refused:\n" << shell->UltimoErroreZip();
    return RiportaEsito(ctx, stato, motivo);
}

}  // namespace

int CmdImport(CommandContext& ctx) {
    const Opzioni o = leggiOpzioni(ctx.args, true);
    if (!ScegliAzienda(ctx, o.azienda))
        return 1;
    const auto sorgente = sorgenteDa(*o.sorgente);
    if (const std::string motivo = sorgenteIllegibile(*o.sorgente, sorgente); !motivo.empty())
        return RiportaEsito(ctx, hostfiles::Stato::Rifiutato, motivo);
    TerminalProgress progress(ctx.err);
    const auto esito = hostfiles::ImportaArchiviDaDischetto(o.tipo, sorgente, o.zip, progress.ifTerminal());
    if (!esito.interrotta.empty())
        ctx.err << "kaldu import: " << esito.interrotta << "\n";
    for (const auto& r : esito.caricamenti)
        ctx.out << hostfiles::describe(r);
    if (esito.areeScritte >= 0)
        ctx.out << "CreaAreeDiVendita (AreeDiVendita): " << esito.areeScritte << " sales areas written\n";
    for (const auto& e : esito.areeDiVendita)
        ctx.out << "CreaAreeDiVendita (AreeDiVendita): " << e << "\n";
    return riporta(ctx, esito.stato, esito.motivo);
}

int CmdVerify(CommandContext& ctx) {
    const Opzioni o = leggiOpzioni(ctx.args, false);
    if (!ScegliAzienda(ctx, o.azienda))
        return 1;
    std::string percorso;
    bool zip = o.zip;
    if (o.sorgente) {
        percorso = *o.sorgente;
    } else if (const auto ini = model::Applicazione().FileINI()) {
        percorso = ini->AppPathImportazione;
        zip = zip || ini->AppZipFormat;
    }
    if (percorso.empty()) {
        ctx.err << "kaldu verify: no source given and none in the settings (ImportPath)\n";
        return 1;
    }
    const auto sorgente = sorgenteDa(percorso);
    if (const std::string motivo = sorgenteIllegibile(percorso, sorgente); !motivo.empty())
        return RiportaEsito(ctx, hostfiles::Stato::Rifiutato, motivo);
    const auto esito = hostfiles::VerificaDischetto(sorgente, zip);
    if (!esito.interrotta.empty())
        ctx.err << "kaldu verify: " << esito.interrotta << "\n";
    for (const auto& voce : esito.voci)
        ctx.out << voce << "\n";
    return riporta(ctx, esito.stato, esito.motivo);
}

}  // namespace kaldu::app

// `kaldu import ANAGRAFICI|COLLEZIONI --company CODE --source PATH [--zip]`
// and `kaldu verify --company CODE [--source PATH] [--zip]`: the host-file
// import and its verification for one configured company.
//
// PATH is "A:\" (the diskette, the data root's folder a), a Windows path
// on the data root, or a folder of this machine. Without --source, verify
// takes the source and the zip option from the settings
// (AppPathImportazione, AppZipFormat); the options hold for this run only
// and are not saved.
// Questions are answered from --answers, else from the terminal, else with
// each box's default button.
//
// On stdout: per loader its table, rows loaded and records refused (import),
// or the files found (verify), then "import: done" / "verify: done". Exit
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

// Reads the options; false on bad usage (reported).
bool leggiOpzioni(CommandContext& ctx, bool conTipo, Opzioni& o, int& rc) {
    ArgReader a{ctx.args};
    if (conTipo) {
        if (a.done() || a.peek().rfind("--", 0) == 0) {
            rc = BadUsage(ctx, "the kind ANAGRAFICI or COLLEZIONI comes first");
            return false;
        }
        o.tipo = a.next();
    }
    while (!a.done()) {
        const std::string arg = a.next();
        if (arg == "--zip") {
            o.zip = true;
        } else if ((arg == "--company" || arg == "--source") && !a.done()) {
            (arg == "--company" ? o.azienda : o.sorgente.emplace()) = a.next();
        } else {
            rc = BadUsage(ctx, "unexpected argument '" + arg + "'");
            return false;
        }
    }
    if (o.azienda.empty() || (conTipo && !o.sorgente)) {
        rc = BadUsage(ctx);
        return false;
    }
    if (conTipo && o.tipo != hostfiles::kAnagrafici && o.tipo != hostfiles::kCollezioni) {
        rc = BadUsage(ctx, "the kind is ANAGRAFICI or COLLEZIONI");
        return false;
    }
    return true;
}

// "A:\" and Windows paths map onto the data root; anything else is a
// folder of this machine.
hostfiles::Sorgente sorgenteDa(const std::string& percorso) {
    if (platform::hasDrive(percorso))
        return hostfiles::SorgenteDaPercorso(percorso);
    return hostfiles::SorgenteDaCartella(std::filesystem::absolute(percorso));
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
    Opzioni o;
    int rc = 0;
    if (!leggiOpzioni(ctx, true, o, rc))
        return rc;
    if (!ScegliAzienda(ctx, o.azienda))
        return 1;
    TerminalProgress progress(ctx.err);
    const auto esito =
        hostfiles::ImportaArchiviDaDischetto(o.tipo, sorgenteDa(*o.sorgente), o.zip, progress.ifTerminal());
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
    Opzioni o;
    int rc = 0;
    if (!leggiOpzioni(ctx, false, o, rc))
        return rc;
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
        ctx.err << "kaldu verify: no source given and none in the settings (AppPathImportazione)\n";
        return 1;
    }
    const auto esito = hostfiles::VerificaDischetto(sorgenteDa(percorso), zip);
    if (!esito.interrotta.empty())
        ctx.err << "kaldu verify: " << esito.interrotta << "\n";
    for (const auto& voce : esito.voci)
        ctx.out << voce << "\n";
    return riporta(ctx, esito.stato, esito.motivo);
}

}  // namespace kaldu::app

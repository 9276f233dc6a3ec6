// `kaldu archive-from-warehouse --company CODE` and
// `kaldu copy-from-event customers|themes|all --company CODE [--event POSITION]`:
// the company database built from the warehouse database, and the copies
// from an earlier event's archive of the company.
//
// copy-from-event: customers and themes come from the event before the
// latest one; all replaces the company database by the archive of the event
// at POSITION in the list of events (start-date order, from 1; by default
// the one before the latest) and asks first: answer with --answers.
//
// On stdout: the rows copied per table, or the rows added and refused, then
// "<command>: done". Exit status 0 when done; 1 when cancelled, refused or
// failed, with the reason on stderr; 2 for bad usage.
#include "app/Command.h"
#include "app/EsitoComando.h"
#include "core/Globals.h"
#include "hostfiles/ArchiviDaDataWarehouse.h"
#include "hostfiles/CopieManifestazione.h"
#include "model/Azienda.h"
#include "model/CKALDU.h"
#include "model/Manifestazione.h"

#include <optional>

namespace kaldu::app {

int CmdArchiveFromWarehouse(CommandContext& ctx) {
    ArgReader a{ctx.args};
    std::string azienda;
    while (!a.done()) {
        const std::string arg = a.next();
        if (arg == "--company")
            azienda = a.code(arg);
        else
            ArgReader::unexpected(arg);
    }
    ArgReader::require(!azienda.empty(), "--company CODE");
    if (!ScegliAzienda(ctx, azienda))
        return 1;
    const auto esito = hostfiles::CreaArchiviDaDataWarehouse();
    for (const auto& [tabella, righe] : esito.tabelle)
        ctx.out << tabella << ": " << righe << " rows copied\n";
    if (esito.areeScritte >= 0)
        ctx.out << "CreaAreeDiVendita (AreeDiVendita): " << esito.areeScritte << " sales areas written\n";
    return RiportaEsito(ctx, esito.stato, esito.motivo);
}

int CmdCopyFromEvent(CommandContext& ctx) {
    ArgReader a{ctx.args};
    const std::string cosa = a.done() ? "" : a.next();
    if (cosa != "customers" && cosa != "themes" && cosa != "all")
        throw UsageError{cosa.empty() ? "customers, themes or all is needed"
                                      : "customers, themes or all comes first, not '" + cosa + "'"};
    std::string azienda;
    std::optional<int> posizione;
    while (!a.done()) {
        const std::string arg = a.next();
        if (arg == "--company")
            azienda = a.code(arg);
        else if (arg == "--event" && cosa == "all")
            posizione = int(a.integer(arg, 1, 32767));
        else if (arg == "--event")
            throw UsageError{"--event goes with all only: " + cosa +
                             " copies from the event before the latest"};
        else
            ArgReader::unexpected(arg);
    }
    ArgReader::require(!azienda.empty(), "--company CODE");
    if (!ScegliAzienda(ctx, azienda))
        return 1;
    hostfiles::EsitoCopia esito;
    if (cosa == "customers") {
        esito = hostfiles::CopiaNuoviClientiManifestazione();
    } else if (cosa == "themes") {
        esito = hostfiles::CopiaTemiManifestazione();
    } else {
        if (!posizione) {
            const auto manifestazioni = model::Applicazione().Manifestazioni();
            posizione = manifestazioni ? manifestazioni->Count() - 1 : 0;
        }
        if (*posizione < 1) {
            ctx.err << "kaldu " << ctx.command.name << ": there is no earlier event\n";
            return 1;
        }
        esito = hostfiles::ImportaDaManifestazionePrecedente(std::int16_t(*posizione));
    }
    if (cosa != "all")
        ctx.out << esito.copiate << " rows added, " << esito.rifiutate << " refused\n";
    return RiportaEsito(ctx, esito.stato, esito.motivo);
}

}  // namespace kaldu::app

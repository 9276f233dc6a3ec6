/*
 * Gates a command on the company list being readable and the wanted company being in it, and turns
 * outcomes into text and an exit status. The choosers build on each other: ScegliAziendaOCorrente
 * settles on a code and hands it to ScegliAzienda, which checks the list before looking the code
 * up. The choice is kept in the global AziendaSelezionata. Failures are already written to ctx.err
 * here, so a caller only needs to stop on false.
 */
#include "app/EsitoComando.h"

#include "core/Globals.h"
#include "model/Azienda.h"
#include "model/CKALDU.h"

namespace kaldu::app {

bool AvviaApplicazione(CommandContext& ctx) {
    const auto aziende = model::Applicazione().Aziende();
    if (aziende && !aziende->lastError())
        return true;
    ctx.err << "kaldu " << ctx.command.name << ": the companies cannot be read from "
            << core::G().PercorsoApplicazione << "\\Configurazione.mdb";
    // A null list has no error to quote, so the message then ends at the file name.
    if (aziende && aziende->lastError())
        ctx.err << ": " << aziende->lastError()->what() << " (error " << aziende->lastError()->number()
                << ")";
    ctx.err << "\n";
    return false;
}

bool ScegliAzienda(CommandContext& ctx, const std::string& azienda) {
    // Set before the checks, so it keeps this code even when false is returned.
    core::G().AziendaSelezionata = azienda;
    if (!AvviaApplicazione(ctx))
        return false;
    const auto aziende = model::Applicazione().Aziende();
    if (aziende && aziende->Item(azienda))
        return true;
    ctx.err << "kaldu " << ctx.command.name << ": company " << azienda << " is not configured\n";
    return false;
}

bool ScegliAziendaOCorrente(CommandContext& ctx, const std::string& azienda) {
    if (!azienda.empty())
        return ScegliAzienda(ctx, azienda);
    if (!AvviaApplicazione(ctx))
        return false;
    const auto corrente = model::Applicazione().Azienda();
    // Passing the current company through ScegliAzienda sets AziendaSelezionata for it too.
    if (corrente)
        return ScegliAzienda(ctx, corrente->Azienda);
    ctx.err << "kaldu " << ctx.command.name << ": no company given and no current company\n";
    return false;
}

std::string TestoParametri(warehouse::EsitoLetturaParametri esito, const std::string& motivo) {
    // A given reason wins over every state, even Letti.
    if (!motivo.empty())
        return motivo;
    switch (esito) {
    case warehouse::EsitoLetturaParametri::Letti:
        return "read";
    case warehouse::EsitoLetturaParametri::Mancante:
        return "the link parameter file does not exist (kaldu link-params --set makes it)";
    case warehouse::EsitoLetturaParametri::Vuoto:
        return "the link parameter file is empty";
    case warehouse::EsitoLetturaParametri::Corto:
        return "the link parameter file is incomplete";
    case warehouse::EsitoLetturaParametri::NonUnFile:
        return "something that is not a file stands where the link parameter file goes";
    // Shares the final return with any value outside the enumeration.
    case warehouse::EsitoLetturaParametri::Illeggibile:
        break;
    }
    return "the link parameter file cannot be read";
}

int RiportaEsito(CommandContext& ctx, hostfiles::Stato stato, const std::string& motivo) {
    // Standard output gets the state on failure too; motivo goes only to stderr.
    ctx.out << ctx.command.name << ": " << hostfiles::nomeStato(stato) << "\n";
    if (stato == hostfiles::Stato::Fatto)
        return 0;
    ctx.err << "kaldu " << ctx.command.name << ": " << hostfiles::nomeStato(stato)
            << (motivo.empty() ? "" : ": " + motivo) << "\n";
    return 1;
}

}  // namespace kaldu::app

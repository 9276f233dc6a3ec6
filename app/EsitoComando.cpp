#include "app/EsitoComando.h"

#include "core/Globals.h"
#include "model/Azienda.h"
#include "model/CKALDU.h"

namespace kaldu::app {

bool ScegliAzienda(CommandContext& ctx, const std::string& azienda) {
    core::G().AziendaSelezionata = azienda;
    const auto aziende = model::Applicazione().Aziende();
    if (aziende && aziende->Item(azienda))
        return true;
    ctx.err << "kaldu " << ctx.command.name << ": company " << azienda << " is not configured\n";
    return false;
}

bool ScegliAziendaOCorrente(CommandContext& ctx, const std::string& azienda) {
    if (!azienda.empty())
        return ScegliAzienda(ctx, azienda);
    const auto corrente = model::Applicazione().Azienda();
    if (corrente)
        return ScegliAzienda(ctx, corrente->Azienda);
    ctx.err << "kaldu " << ctx.command.name << ": no company given and no current company\n";
    return false;
}

int RiportaEsito(CommandContext& ctx, hostfiles::Stato stato, const std::string& motivo) {
    ctx.out << ctx.command.name << ": " << hostfiles::nomeStato(stato) << "\n";
    if (stato == hostfiles::Stato::Fatto)
        return 0;
    ctx.err << "kaldu " << ctx.command.name << ": " << hostfiles::nomeStato(stato)
            << (motivo.empty() ? "" : ": " + motivo) << "\n";
    return 1;
}

}  // namespace kaldu::app

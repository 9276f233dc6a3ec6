#include "app/CriteriRicerca.h"

#include "app/EsitoComando.h"
#include "core/Globals.h"
#include "model/Azienda.h"
#include "model/CKALDU.h"
#include "model/SegnoRicostruzione.h"
#include "platform/Paths.h"

#include <memory>

namespace kaldu::app {

bool LeggiCriterio(const std::string& opt, ArgReader& a, model::CSearchClient& criteri,
                   std::string& azienda) {
    // An empty criterion searches for nothing: refused, as a search without
    // criteria is, rather than taken as "not given".
    auto valore = [&](std::string& into) {
        into = a.value(opt);
        if (into.empty())
            throw UsageError{opt + " needs a text to search for, not an empty value"};
        return true;
    };
    if (opt == "--all")
        criteri.TutteAziende = true;
    else if (opt == "--initial")
        criteri.Initial = true;
    else if (opt == "--name")
        return valore(criteri.RagioneSociale);
    else if (opt == "--keyrag")
        return valore(criteri.Keyrag);
    else if (opt == "--line")
        return valore(criteri.Linea);
    else if (opt == "--ipod")
        return valore(criteri.codiceIPOD);
    else if (opt == "--mastro")
        return valore(criteri.mastro);
    else if (opt == "--sotconto")
        return valore(criteri.SotConto);
    else if (opt == "--company")
        azienda = a.code(opt);
    else
        return false;
    return true;
}

bool HaCriteri(const model::CSearchClient& c) {
    return !(c.RagioneSociale.empty() && c.Keyrag.empty() && c.Linea.empty() && c.codiceIPOD.empty() &&
             c.mastro.empty() && c.SotConto.empty());
}

bool EseguiRicerca(CommandContext& ctx, const model::CSearchClient& criteri, const std::string& azienda) {
    if (!ScegliAzienda(ctx, azienda))
        return false;
    // A company whose rebuild was interrupted has its database in the
    // backup: the search says where, rather than that no file is there.
    if (const auto ricostruzione = model::DescriviRicostruzioneInterrotta(azienda); !ricostruzione.empty()) {
        ctx.err << "kaldu " << ctx.command.name << ": " << ricostruzione << "\n";
        return false;
    }
    const auto scelta = model::Applicazione().Aziende()->Item(azienda);
    auto& ricerca = core::G().RicercaClienteCorrente;
    if (!ricerca)
        ricerca = std::make_shared<model::CSearchClient>();
    // The caller sets every criterion it means and clears the others.
    *ricerca = criteri;
    ricerca->DatabaseName = platform::joinWindowsPath(scelta->GetPath(), "vorsep.mdb");
    if (!ricerca->SEARCH() && ricerca->lastError()) {
        const auto& e = ricerca->lastError();
        ctx.err << "kaldu " << ctx.command.name << ": " << e->what() << " (error " << e->number() << ")\n";
        return false;
    }
    return true;
}

}  // namespace kaldu::app

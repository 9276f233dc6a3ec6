// `kaldu search`: the customer search from the command line. Prints one
// line per customer found (company code, customer code, name, town,
// country, serial, separated by tabs). Exit status 0 when the search ran,
// with no lines and a note on stderr when nobody matched; 1 when it could
// not run (a company not configured, a database that cannot be read);
// 2 for bad usage.
#include "app/Command.h"
#include "core/Globals.h"
#include "model/Azienda.h"
#include "model/CKALDU.h"
#include "model/CSearchClient.h"
#include "platform/Paths.h"

#include <memory>

namespace kaldu::app {

namespace {

// Tabs and line ends would break the one-line-per-customer output.
std::string inRiga(std::string s) {
    for (char& c : s)
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    return s;
}

}  // namespace

int CmdSearch(CommandContext& ctx) {
    model::CSearchClient criteri;
    std::string azienda;
    ArgReader a{ctx.args};
    while (!a.done()) {
        const std::string opt = a.next();
        auto valore = [&](std::string& into) {
            if (a.done())
                return false;
            into = a.next();
            return true;
        };
        bool ok = true;
        if (opt == "--all")
            criteri.TutteAziende = true;
        else if (opt == "--initial")
            criteri.Initial = true;
        else if (opt == "--name")
            ok = valore(criteri.RagioneSociale);
        else if (opt == "--keyrag")
            ok = valore(criteri.Keyrag);
        else if (opt == "--line")
            ok = valore(criteri.Linea);
        else if (opt == "--ipod")
            ok = valore(criteri.codiceIPOD);
        else if (opt == "--mastro")
            ok = valore(criteri.mastro);
        else if (opt == "--sotconto")
            ok = valore(criteri.SotConto);
        else if (opt == "--company")
            ok = valore(azienda);
        else
            ok = false;
        if (!ok)
            return BadUsage(ctx);
    }
    if (azienda.empty() ||
        (criteri.RagioneSociale.empty() && criteri.Keyrag.empty() && criteri.Linea.empty() &&
         criteri.codiceIPOD.empty() && criteri.mastro.empty() && criteri.SotConto.empty())) {
        return BadUsage(ctx, "a company and at least one criterion are needed");
    }

    core::G().AziendaSelezionata = azienda;
    const auto aziende = model::Applicazione().Aziende();
    const auto scelta = aziende ? aziende->Item(azienda) : nullptr;
    if (!scelta) {
        ctx.err << "kaldu search: company " << azienda << " is not configured\n";
        return 1;
    }
    auto& ricerca = core::G().RicercaClienteCorrente;
    if (!ricerca)
        ricerca = std::make_shared<model::CSearchClient>();
    // The caller sets every criterion it means and clears the others.
    const std::string databaseName = platform::joinWindowsPath(scelta->GetPath(), "vorsep.mdb");
    *ricerca = criteri;
    ricerca->DatabaseName = databaseName;

    if (!ricerca->SEARCH()) {
        if (const auto& e = ricerca->lastError()) {
            ctx.err << "kaldu search: " << e->what() << " (error " << e->number() << ")\n";
            return 1;
        }
        ctx.err << "kaldu search: no customers found\n";
        return 0;
    }
    for (auto& rs = *ricerca->SearchResult; !rs.eof(); rs.moveNext()) {
        ctx.out << inRiga(rs.field("codiceazienda").textOr()) << '\t' << inRiga(rs.field("Codice").textOr())
                << '\t' << inRiga(rs.field("Ragione Sociale").textOr()) << '\t'
                << inRiga(rs.field("Citta").textOr()) << '\t' << inRiga(rs.field("Nazione").textOr()) << '\t'
                << rs.field("serial").textOr() << '\n';
    }
    return 0;
}

}  // namespace kaldu::app

// `kaldu search`: the customer search from the command line. Prints one
// line per customer found (company code, customer code, name, town,
// country, serial, separated by tabs). Exit status 0 when the search ran,
// with no lines and a note on stderr when nobody matched; 1 when it could
// not run (a company not configured, a database that cannot be read);
// 2 for bad usage.
#include "app/Command.h"
#include "app/CriteriRicerca.h"
#include "core/Globals.h"
#include "model/CSearchClient.h"

namespace kaldu::app {

int CmdSearch(CommandContext& ctx) {
    model::CSearchClient criteri;
    std::string azienda;
    ArgReader a{ctx.args};
    while (!a.done()) {
        const std::string opt = a.next();
        if (!LeggiCriterio(opt, a, criteri, azienda))
            return BadUsage(ctx);
    }
    if (azienda.empty() || !HaCriteri(criteri))
        return BadUsage(ctx, "a company and at least one criterion are needed");
    if (!EseguiRicerca(ctx, criteri, azienda))
        return 1;
    auto& ricerca = core::G().RicercaClienteCorrente;
    if (!ricerca->SearchResult || ricerca->SearchResult->eof()) {
        ctx.err << "kaldu search: no customers found\n";
        return 0;
    }
    for (auto& rs = *ricerca->SearchResult; !rs.eof(); rs.moveNext()) {
        ctx.out << InUnaRiga(rs.field("codiceazienda").textOr()) << '\t'
                << InUnaRiga(rs.field("Codice").textOr()) << '\t'
                << InUnaRiga(rs.field("Ragione Sociale").textOr()) << '\t'
                << InUnaRiga(rs.field("Citta").textOr()) << '\t' << InUnaRiga(rs.field("Nazione").textOr())
                << '\t' << rs.field("serial").textOr() << '\n';
    }
    return 0;
}

}  // namespace kaldu::app

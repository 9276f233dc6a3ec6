// `kaldu search`: the customer search from the command line. Prints one
// line per customer found (company code, customer code, name, town,
// country, serial, separated by tabs). Exit status 0 when the search ran,
// with no lines and a note on stderr when nobody matched; 1 when it could
// not run (a company not configured, a database that cannot be read);
// 2 for bad usage.
#include "app/Command.h"
#include "app/CriteriRicerca.h"
#include "core/Globals.h"
#include "core/Vb.h"
#include "model/CSearchClient.h"

namespace kaldu::app {

int CmdSearch(CommandContext& ctx) {
    model::CSearchClient criteri;
    std::string azienda;
    ArgReader a{ctx.args};
    while (!a.done()) {
        const std::string opt = a.next();
        if (!LeggiCriterio(opt, a, criteri, azienda))
            ArgReader::unexpected(opt);
    }
    ArgReader::require(!azienda.empty(), "--company CODE");
    ArgReader::require(HaCriteri(criteri),
                       "at least one criterion (--name, --keyrag, --line, --ipod, --mastro, --sotconto)");
    if (!EseguiRicerca(ctx, criteri, azienda))
        return 1;
    auto& ricerca = core::G().RicercaClienteCorrente;
    if (!ricerca->SearchResult || ricerca->SearchResult->eof()) {
        ctx.err << "kaldu search: no customers found\n";
        return 0;
    }
    // The host's fields come padded with blanks; a line shows their values.
    const auto campo = [&](const char* nome) {
        return core::RTrim(InUnaRiga(ricerca->SearchResult->field(nome).textOr()));
    };
    for (auto& rs = *ricerca->SearchResult; !rs.eof(); rs.moveNext())
        ctx.out << campo("codiceazienda") << '\t' << campo("Codice") << '\t' << campo("Ragione Sociale")
                << '\t' << campo("Citta") << '\t' << campo("Nazione") << '\t' << campo("serial") << '\n';
    return 0;
}

}  // namespace kaldu::app

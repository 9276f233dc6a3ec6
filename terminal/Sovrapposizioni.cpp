// The price-list overlap check: whether, for some company of the active
// event, two of its collections price one article under the same grouping,
// currency, unit of measure, colour type and cost code.
//
// Each company's collections come from its own participations and are
// matched as codes (without regard to case and trailing blanks), bound as
// values. Rows are read sorted on the values compared (the terms without
// their blanks, letter case counting) with the collection last, so an
// overlap stands next to the row it repeats; the first row of a company has
// nothing before it to compare.
#include "core/Globals.h"
#include "core/OnError.h"
#include "core/Vb.h"
#include "storage/CodeMatch.h"
#include "storage/Database.h"
#include "terminal/Comune.h"
#include "terminal/Terminale.h"

#include <algorithm>
#include <optional>

namespace kaldu::terminal {

EsitoSovrapposizione LeggiPrezziListini() {
    EsitoSovrapposizione out;
    Esito elenco;
    const std::vector<AziendaEvento> aziende = AziendeDellEvento(elenco);
    out.errori = elenco.errori;
    auto& g = core::G();

    for (const auto& a : aziende) {
        if (a.collezioni.empty())
            continue;
        std::vector<std::string> maiuscole;
        std::vector<storage::Value> valori;
        for (const auto& c : a.collezioni) {
            maiuscole.push_back(core::UCase(c));
            valori.push_back(storage::codeValue(c));
        }
        g.TestoSql = "SELECT DISTINCT serial, raggr, divisa, um, tipo_colore, codi_costo, cod_list, prezzo "
                     "FROM articoli_in_listino WHERE " +
                     storage::codeIn("cod_list", 1, valori.size(), kLarghezzaCollezione) +
                     " ORDER BY serial, " + storage::trimmedOrder("raggr") + ", " +
                     storage::trimmedOrder("divisa") + ", " + storage::trimmedOrder("um") + ", " +
                     storage::trimmedOrder("tipo_colore") + ", " + storage::trimmedOrder("codi_costo") +
                     ", cod_list";
        core::SkipOnError err;
        err.step([&] {
            storage::OpenOptions sola;
            sola.readOnly = true;
            g.DatabaseCorrente = storage::Database::open(DatabaseAzienda(a.codice), sola);
            auto rs = g.DatabaseCorrente->openQuery(g.TestoSql, valori);
            std::optional<std::vector<std::string>> precedente;
            for (; !rs.eof(); rs.moveNext()) {
                std::vector<std::string> riga;
                for (int i = 0; i < 7; ++i)
                    riga.push_back(core::Trim(rs.field(i).textOr()));
                if (std::find(maiuscole.begin(), maiuscole.end(), core::UCase(riga[6])) == maiuscole.end())
                    continue;
                if (precedente && core::Val((*precedente)[0]) == core::Val(riga[0]) &&
                    (*precedente)[6] != riga[6] &&
                    std::equal(riga.begin() + 1, riga.begin() + 6, precedente->begin() + 1)) {
                    out.sovrapposizione = true;
                    out.dettaglio = "company " + a.codice + ", article serial " + riga[0] + ", collections " +
                                    (*precedente)[6] + " and " + riga[6];
                    constexpr const char* kTermini[] = {"grouping", "currency", "unit of measure",
                                                        "colour type", "cost code"};
                    for (int i = 1; i < 6; ++i)
                        out.dettaglio += std::string(", ") + kTermini[i - 1] + " " +
                                         (riga[std::size_t(i)].empty() ? "(blank)" : riga[std::size_t(i)]);
                    break;
                }
                precedente = std::move(riga);
            }
        });
        if (err.failed())
            out.errori.push_back("company " + a.codice + ": price rows not read: " + err.description());
        else
            ++out.aziendeLette;
        if (g.DatabaseCorrente)
            g.DatabaseCorrente->close();
        g.DatabaseCorrente.reset();
        if (out.sovrapposizione)
            break;
    }
    return out;
}

}  // namespace kaldu::terminal

// `kaldu report`: the report work tables.
//   report areas --company C
//       the sales-area check of the company's orders against the terminal
//       database; prints the rows of TR_Errori (rebuilt) or that every
//       order matches. Exit 1 when a database could not be read or the
//       table could not be rebuilt.
//   report labels articles --company C --article A --colour C --series S
//                          --serial N --serial-series N --rows R --copies K
//       TR_Etichette of the report work database with R x K article label
//       rows (at most printing::kMassimoEtichette); prints the row count and
//       the serials as stored.
#include "app/Command.h"
#include "app/EsitoComando.h"
#include "core/Globals.h"
#include "core/Shell.h"
#include "model/CKALDU.h"
#include "printing/EsitoControlli.h"
#include "printing/TabelleReport.h"

#include <climits>
#include <cstdint>
#include <map>

namespace kaldu::app {

namespace {

// --name value pairs, each of the names allowed; bad usage on anything
// else, and without a company.
void leggiOpzioni(ArgReader& a, std::map<std::string, std::string>& valori) {
    while (!a.done()) {
        const std::string opt = a.next();
        if (!valori.contains(opt))
            ArgReader::unexpected(opt);
        valori[opt] = a.value(opt);
    }
    ArgReader::require(!valori["--company"].empty(), "--company CODE");
}

int32_t intero(const std::map<std::string, std::string>& o, const std::string& nome) {
    const std::string& testo = o.at(nome);
    const auto n = WholeNumber(testo, 0, INT32_MAX);
    if (!n)
        throw UsageError{nome + " takes a whole number from 0, not '" + testo + "'"};
    return int32_t(*n);
}

int aree(CommandContext& ctx, ArgReader& a) {
    std::map<std::string, std::string> o = {{"--company", ""}};
    leggiOpzioni(a, o);
    if (!PreparaRadice(ctx, false) || !ScegliAzienda(ctx, o["--company"]))
        return 1;
    const auto esito = printing::ControllaAreeDiVendita();
    if (!esito.riuscito()) {
        ctx.err << "kaldu report areas: " << esito.errore->what() << "\n";
        return 1;
    }
    for (const auto& avviso : esito.avvisi)
        ctx.err << "kaldu report areas: value left empty: " << avviso << "\n";
    if (esito.differenze.empty()) {
        ctx.out << "every order matches its sales area\n";
        return 0;
    }
    const auto righe = printing::EsitoControlli::leggi(
        core::G().TestoSql, printing::EsitoControlli::databaseAzienda(o["--company"]));
    const auto riga = [&](const std::vector<std::string>& valori) {
        for (std::size_t i = 0; i < valori.size(); ++i)
            ctx.out << (i ? "\t" : "") << InUnaRiga(valori[i]);
        ctx.out << "\n";
    };
    ctx.out << printing::kTitoloControlloAree << "\n";
    riga(righe.colonne);
    for (const auto& r : righe.righe)
        riga(r);
    ctx.out << "rows: " << righe.righe.size() << "\n";
    return 0;
}

int etichetteArticoli(CommandContext& ctx, ArgReader& a) {
    std::map<std::string, std::string> o = {{"--company", ""}, {"--article", ""}, {"--colour", ""},
                                            {"--series", ""},  {"--serial", ""},  {"--serial-series", ""},
                                            {"--rows", "1"},   {"--copies", "1"}};
    leggiOpzioni(a, o);
    const int32_t righe = intero(o, "--rows"), copie = intero(o, "--copies");
    // Refused before the data root is touched.
    if (const auto troppe = printing::EtichetteOltreIlMassimo(righe, copie)) {
        ctx.err << "kaldu report labels: TR_Etichette not built: " << troppe->what() << "\n";
        return 1;
    }
    if (!PreparaRadice(ctx, false) || !ScegliAzienda(ctx, o["--company"]))
        return 1;
    const auto esito = printing::PreparaEtichetteArticoli(o["--article"], o["--colour"], o["--series"],
                                                          o["--serial"], o["--serial-series"], righe, copie);
    if (esito.erroreTesto)
        ctx.err << "kaldu report labels: the statement left in TestoSql was not run: "
                << esito.erroreTesto->what() << "\n";
    if (!esito.riuscito()) {
        ctx.err << "kaldu report labels: TR_Etichette not built: " << esito.errore->what() << "\n";
        return 1;
    }
    ctx.out << "serial: " << o["--serial"] << "\nserial-series: " << o["--serial-series"]
            << "\nrows: " << esito.righe << "\n";
    return 0;
}

}  // namespace

int CmdReport(CommandContext& ctx) {
    ArgReader a{ctx.args};
    const std::string cosa = a.done() ? "" : a.next();
    if (cosa == "areas")
        return aree(ctx, a);
    if (cosa == "labels") {
        const std::string quali = a.done() ? "" : a.next();
        if (quali == "articles")
            return etichetteArticoli(ctx, a);
        throw UsageError{quali.empty() ? "labels needs articles"
                                       : "labels articles only, not '" + quali + "'"};
    }
    throw UsageError{cosa.empty() ? "areas or labels articles is needed"
                                  : "areas or labels articles comes first, not '" + cosa + "'"};
}

}  // namespace kaldu::app

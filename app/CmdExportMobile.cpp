// `kaldu export-mobile`: the mobile-app export for the active event and the
// mobile company of the settings. Prints the file written, its element
// count, where it was copied and the count of its articles, colours, price
// lists, prices and customers; sections that an error ended early and
// everything that failed go to stderr, and a failed export prints no result
// and leaves the file at the export path as it was. Exit status 1 when the
// mobile company code was refused, the company's import or environment
// rebuild did not end, a database could not be opened, a section ended
// early, a look-up failed, the file could not be written or the copy
// failed; an empty table is none of these.
#include "app/Command.h"
#include "app/EsitoComando.h"
#include "app/TerminalProgress.h"
#include "core/Shell.h"
#include "mobile/EsportaXmlMobile.h"
#include "model/CKALDU.h"

namespace kaldu::app {

int CmdExportMobile(CommandContext& ctx) {
    if (!ctx.args.empty())
        ArgReader::unexpected(ctx.args.front());
    if (!PreparaRadice(ctx, false) || !AvviaApplicazione(ctx))
        return 1;
    TerminalProgress progresso(ctx.err);
    const auto esito = mobile::EsportaXmlMobile(progresso.ifTerminal<mobile::ProgressoEsportazione>());
    if (esito.aziendaErrata) {
        ctx.err << "kaldu export-mobile: the mobile company code of the settings is not valid\n";
        return 1;
    }
    for (const auto& a : esito.avvisi)
        ctx.err << "kaldu export-mobile: section " << a.sezione << " ended early: " << a.descrizione
                << " (error " << a.numero << ")\n";
    for (const auto& e : esito.errori)
        ctx.err << "kaldu export-mobile: " << e << "\n";
    // A failed export has no result to show: its counts would read as an
    // empty file written.
    if (!esito.riuscito())
        return 1;
    ctx.out << "file: " << esito.file << "\n";
    ctx.out << "elements: " << esito.NumeroElement << "\n";
    ctx.out << "copied-to: " << esito.destinazione << "\n";
    const auto& n = esito.conteggi;
    ctx.out << "articles: " << n.articoli << ", colours: " << n.colori << ", price lists: " << n.listini
            << ", prices: " << n.prezzi << ", customers: " << n.clienti
            << " (with a price list: " << n.clientiConListino << ")\n";
    return 0;
}

}  // namespace kaldu::app

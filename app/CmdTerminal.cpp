// `kaldu terminal prepare|denso|serial|check-overlap|groups-auto`: the
// handheld-terminal operations for the active event. prepare refills the
// terminal database; groups-auto rebuilds the sales areas from every
// company's price lists, as the groups window does with no group, and
// prints the areas written and which companies were rebuilt and which kept
// their stored areas (their price lists could not be read: exit 1);
// denso and serial also write the terminal files into the work folder and
// send them (the questions answered from --answers); check-overlap says on
// stdout whether two collections of a company price one article under the
// same terms ("overlap: " and what overlaps, or "no overlap: "). Exit status 0 when the
// operation did all it had to, 1 when something failed or was refused (the
// reasons on stderr), 2 for bad usage.
#include "app/Command.h"
#include "app/EsitoComando.h"
#include "app/TerminalProgress.h"
#include "core/Globals.h"
#include "core/Vb.h"
#include "model/CKALDU.h"
#include "storage/Database.h"
#include "terminal/Comune.h"
#include "terminal/DefinizioneAree.h"
#include "terminal/Terminale.h"

#include <algorithm>
#include <string_view>

namespace kaldu::app {

namespace {

int Riporta(CommandContext& ctx, const terminal::Esito& esito) {
    for (const auto& e : esito.errori)
        ctx.err << "kaldu terminal: " << e << "\n";
    if (!esito.file.empty()) {
        ctx.out << "files in " << terminal::CartellaLavoro() << ":";
        for (const auto& f : esito.file)
            ctx.out << " " << f;
        ctx.out << "\n";
    }
    if (esito.nulli)
        ctx.out << esito.nulli << " fields without a value written as blanks or 0\n";
    return esito.ok ? 0 : 1;
}

}  // namespace

int CmdTerminal(CommandContext& ctx) {
    ArgReader a{ctx.args};
    const std::string azione = a.done() ? "" : a.next();
    constexpr std::string_view kAzioni[] = {"prepare", "denso", "serial", "check-overlap", "groups-auto"};
    if (std::find(std::begin(kAzioni), std::end(kAzioni), azione) == std::end(kAzioni))
        throw UsageError{azione.empty() ? "the operation is needed"
                                        : "no operation is named '" + azione + "'"};
    a.end();
    // Start-up: settings, data folder, active event; a data root whose
    // companies cannot be read is said as such, not as a busy terminal.
    if (!AvviaApplicazione(ctx))
        return 1;
    TerminalProgress progresso(ctx.err);
    auto* mostra = progresso.ifTerminal<terminal::ProgressoTerminale>();
    if (azione == "prepare")
        return Riporta(ctx, terminal::TrasferisciTerminalino(mostra));
    if (azione == "denso")
        return Riporta(ctx, terminal::CaricaTerminalinoDenso(mostra));
    if (azione == "serial")
        return Riporta(ctx, terminal::CaricaTerminalinoSeriale(mostra));
    if (azione == "check-overlap") {
        const auto r = terminal::LeggiPrezziListini();
        if (r.sovrapposizione)
            ctx.out << "overlap: " << r.dettaglio << "\n";
        else
            ctx.out << (r.errori.empty() ? "no overlap: no company of the event"
                                         : "no overlap in the companies read: none of them")
                    << " prices one article in two of its collections under the same grouping, currency, "
                       "unit of measure, colour type and cost code ("
                    << r.aziendeLette << (r.aziendeLette == 1 ? " company" : " companies") << " read)\n";
        for (const auto& e : r.errori)
            ctx.err << "kaldu terminal: " << e << "\n";
        return r.errori.empty() ? 0 : 1;
    }
    if (azione == "groups-auto") {
        const terminal::EsitoRicostruzione esito = terminal::RicostruisciAreeAutomatiche();
        if (esito.scritta) {
            for (const auto& r : terminal::LeggiAree(*terminal::ApriTerminale())) {
                const auto& l = r.listino;
                ctx.out << r.Codice << " " << core::Trim(r.Descrizione) << " | " << l.Azienda << " "
                        << core::Trim(l.Collezione) << " " << core::Trim(l.Raggr) << " "
                        << core::Trim(l.Divisa) << "/" << core::Trim(l.um) << "\n";
            }
            const auto elenco = [&](const char* titolo, const std::vector<std::string>& aziende) {
                if (aziende.empty())
                    return;
                ctx.out << titolo;
                for (const auto& a : aziende)
                    ctx.out << " " << a;
                ctx.out << "\n";
            };
            if (!esito.mantenute.empty()) {
                elenco("rebuilt from their price lists:", esito.ricostruite);
                elenco("kept as stored (price lists not read):", esito.mantenute);
            }
        }
        return Riporta(ctx, esito);
    }
    return 2;  // not reached: the operations were checked above
}

}  // namespace kaldu::app

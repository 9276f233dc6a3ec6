// `kaldu info`: the data side of start-up, then what it found, one
// "key: value" line each (a company's "interrupted-import" line only when an
// import of it was killed part-way, its "interrupted-rebuild" line, naming
// where its files are, only when a rebuild of its environment was).
#include "app/Command.h"
#include "app/EsitoComando.h"
#include "core/FileINI.h"
#include "core/Globals.h"
#include "core/Shell.h"
#include "core/Vb.h"
#include "model/Azienda.h"
#include "model/AziendaManifestazione.h"
#include "model/CKALDU.h"
#include "model/ImportazioneInCorso.h"
#include "model/Linea.h"
#include "model/Manifestazione.h"
#include "model/SegnoRicostruzione.h"

namespace kaldu::app {

namespace {

template <class Lista, class F> std::string elenco(const Lista& lista, F voce) {
    std::string s;
    for (const auto& item : lista) {
        if (!s.empty())
            s += ' ';
        s += voce(*item);
    }
    return s;
}

void stampaAzienda(std::ostream& out, model::Azienda& a) {
    const std::string codice = core::Trim(a.Azienda);
    out << "company." << codice << ".name: " << a.RagioneSociale << "\n";
    auto linee = a.Linee();
    out << "company." << codice << ".lines: "
        << (linee ? elenco(*linee, [](const model::Linea& l) { return core::Trim(l.Linea); }) : "") << "\n";
    // Only when an import of the company was killed part-way.
    std::string interrotte;
    for (const auto& tipo : model::ImportazioniInterrotte(codice))
        interrotte += (interrotte.empty() ? "" : ",") + tipo;
    if (!interrotte.empty())
        out << "company." << codice << ".interrupted-import: " << interrotte << "\n";
    // Only when a rebuild of its environment was killed: where its files are.
    if (const auto copie = model::RicostruzioneInterrotta(codice)) {
        std::string dove;
        for (const auto& c : *copie)
            dove += (dove.empty() ? "" : ",") + c;
        out << "company." << codice << ".interrupted-rebuild: " << (dove.empty() ? "CopieAmbiente" : dove)
            << "\n";
    }
}

void stampaManifestazione(std::ostream& out, model::Manifestazione& m) {
    const std::string k = "event." + std::to_string(m.codice);
    out << k << ".description: " << m.Descrizione << "\n";
    out << k << ".start-date: " << m.DataInizio << "\n";
    auto partecipazioni = m.AziendeManifestazione();
    out << k << ".participations: "
        << (partecipazioni ? elenco(*partecipazioni,
                                    [](const model::AziendaManifestazione& p) {
                                        return core::Trim(p.codice) + "/" + core::Trim(p.Linea) + "/" +
                                               core::Trim(p.collezione);
                                    })
                           : "")
        << "\n";
}

}  // namespace

int CmdInfo(CommandContext& ctx) {
    if (!ctx.args.empty())
        ArgReader::unexpected(ctx.args.front());
    // An installation comes with its empty templates; a new data root has
    // none, and start-up copies them into the data folder before the
    // shell's own preparation would build them, so they are built here
    // first. Without them start-up cannot go on.
    if (!PreparaRadice(ctx, false) || !AvviaApplicazione(ctx))
        return 1;
    auto& app = model::Applicazione();
    auto& g = core::G();
    auto& out = ctx.out;

    out << "data-folder: " << g.PercorsoApplicazione << "\n";
    out << "settings-file: " << (app.FileINI() ? app.FileINI()->NomeFile() : "") << "\n";
    auto aziende = app.Aziende();
    out << "companies: "
        << (aziende ? elenco(*aziende, [](const model::Azienda& a) { return core::Trim(a.Azienda); }) : "")
        << "\n";
    out << "current-company: " << (app.Azienda() ? core::Trim(app.Azienda()->Azienda) : "") << "\n";
    auto manifestazioni = app.Manifestazioni();
    out << "events: " << elenco(*manifestazioni, [](const model::Manifestazione& m) {
        return std::to_string(m.codice);
    }) << "\n";
    auto corrente = app.Manifestazione();
    out << "current-event: " << (corrente ? std::to_string(corrente->codice) : "") << "\n";
    out << "active-event-accepted: " << (app.IsManifestazioneAttiva() ? "true" : "false") << "\n";
    if (aziende)
        for (const auto& a : *aziende)
            stampaAzienda(out, *a);
    for (const auto& m : *manifestazioni)
        stampaManifestazione(out, *m);
    return 0;
}

}  // namespace kaldu::app

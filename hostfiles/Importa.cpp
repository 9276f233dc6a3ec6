// The named loaders over the shared state: DatabaseCorrente, the staging
// folder, and the application object for what the customer, colour-serial
// and price-list loaders need of the configuration.
#include "hostfiles/Importa.h"

#include "core/FileINI.h"
#include "core/Globals.h"
#include "model/Azienda.h"
#include "model/CKALDU.h"
#include "model/Linea.h"
#include "model/Manifestazione.h"
#include "model/ParametriGenerali.h"
#include "platform/Error.h"
#include "storage/Database.h"

namespace kaldu::hostfiles {

namespace {

// The name must be one findLoader() knows, as its result is dereferenced unchecked. The wait is
// the default of Importa(); the import driver calls Importa() itself so that it can pass its own.
LoadReport perNome(const char* nome, Progress* progress) {
    return Importa(*findLoader(nome), progress);
}

}  // namespace

// Each object may be absent, and its setting then keeps its default: no line check, language 0, an
// empty list of lines.
ImpostazioniClienti LeggiImpostazioniClienti() {
    ImpostazioniClienti imp;
    auto& app = model::Applicazione();
    if (const auto evento = app.Manifestazione())
        imp.controlloLinee = evento->ClientiDiversiPerLinea;
    if (const auto ini = app.FileINI())
        imp.linguaImpostazioni = ini->Lingua;
    const auto aziende = app.Aziende();
    const auto azienda = aziende ? aziende->Item(core::G().AziendaSelezionata) : nullptr;
    if (azienda)
        if (const auto linee = azienda->Linee())
            for (const auto& l : linee->NewEnum())
                imp.linee.push_back(l->Linea);
    return imp;
}

// When the company is not found, the context is returned with the defaults of LoadContext rather
// than as an error.
LoadContext LeggiContesto() {
    LoadContext context;
    const auto aziende = model::Applicazione().Aziende();
    if (const auto azienda = aziende ? aziende->Item(core::G().AziendaSelezionata) : nullptr) {
        context.ragioneSociale = azienda->RagioneSociale;
        context.tipologia = azienda->Tipologia;
    }
    return context;
}

namespace {

// One try without any waiting. A kaldu::Error from any step, the check for an open database
// included, becomes a failed report, so Importa() has to look at the report to learn that the
// database was held.
LoadReport caricaUnaVolta(const LoaderDef& loader, Progress* progress) {
    try {
        auto& g = core::G();
        const auto db = g.DatabaseCorrente;
        if (!db || !db->isOpen())
            throw Error(errnum::ObjectInvalid, "No company database is open");
        const auto cartella = stagingFolder();
        // Loaders with a function of their own are recognised by address, not by name: `loader`
        // must be the very entry findLoader() returns, as a copy of it would fall through to
        // runLoader() and miss the special handling.
        if (&loader == findLoader("ImportaClienti"))
            return ImportaClienti(*db, cartella, LeggiImpostazioniClienti(), progress);
        if (&loader == findLoader("ImportaTestateListini"))
            return ImportaTestateListini(*db, cartella, LeggiImpostazioniListini(), progress);
        if (&loader == findLoader("ImportaArticoliInListino"))
            return ImportaArticoliInListino(*db, cartella, progress);
        if (&loader == findLoader("ImportaColoriAlfanumerici")) {
            // The colour-serial loader takes the parameters by reference and may change them, so
            // an object must exist before the pointer is dereferenced.
            if (!g.ParametriGeneraliCorrenti)
                g.ParametriGeneraliCorrenti = std::make_shared<model::ParametriGenerali>();
            return ImportaColoriAlfanumerici(*db, cartella, LeggiContesto(), *g.ParametriGeneraliCorrenti,
                                             progress);
        }
        return runLoader(*db, loader, cartella, LeggiContesto(), progress);
    } catch (const Error& e) {
        return failedLoad(loader, e.number(), e.what());
    }
}

}  // namespace

LoadReport Importa(const LoaderDef& loader, Progress* progress, std::int64_t attesaMassimaMs) {
    // A failed try leaves the table as it was (one transaction), so the
    // load can simply run again once the database is free.
    LoadReport report;
    try {
        model::AttendiDatabaseLibero(
            loader.name,
            [&] {
                // Each try replaces the report, so the caller sees only the last one.
                report = caricaUnaVolta(loader, progress);
                // The held state arrives as a report, while AttendiDatabaseLibero() is told of it
                // by an exception; it is therefore thrown again with its original number. Any
                // other failure returns normally and ends the wait at once, since trying again
                // would not cure it.
                if (report.databaseHeld())
                    throw Error(report.failureNumber, report.failure);
            },
            attesaMassimaMs);
    } catch (const Error&) {
        // The report still holds the last try's failure, and its text is kept after the new one.
        // The seconds are whole: a wait of 1500 ms reads as 1 s.
        report.failure = "the company database was held by another process longer than the wait (" +
                         std::to_string(attesaMassimaMs / 1000) + " s): " + report.failure;
    }
    return report;
}

// This form only names the loader. The call goes through Importa() to caricaUnaVolta(), which adds
// the database, folder and settings and calls the longer overload declared in the header.
LoadReport ImportaClienti(Progress* progress) {
    return perNome("ImportaClienti", progress);
}
// With no branch of its own in caricaUnaVolta(), this loader is run by the general runLoader(),
// like the others that have no longer overload.
LoadReport ImportaPagamenti(Progress* progress) {
    return perNome("ImportaPagamenti", progress);
}
LoadReport ImportaRese(Progress* progress) {
    return perNome("ImportaRese", progress);
}
LoadReport ImportaAgenti(Progress* progress) {
    return perNome("ImportaAgenti", progress);
}
LoadReport ImportaSpedizionieri(Progress* progress) {
    return perNome("ImportaSpedizionieri", progress);
}
LoadReport ImportaScadenziario(Progress* progress) {
    return perNome("ImportaScadenziario", progress);
}
LoadReport ImportaEsposizione(Progress* progress) {
    return perNome("ImportaEsposizione", progress);
}
LoadReport ImportaNote(Progress* progress) {
    return perNome("ImportaNote", progress);
}
LoadReport ImportaZone(Progress* progress) {
    return perNome("ImportaZone", progress);
}
LoadReport ImportaDestinazioni(Progress* progress) {
    return perNome("ImportaDestinazioni", progress);
}
LoadReport ImportaGiacenze(Progress* progress) {
    return perNome("ImportaGiacenze", progress);
}

// Has to run before ImportaArticoliInListino, which looks up its headers in the table this load
// fills.
LoadReport ImportaTestateListini(Progress* progress) {
    return perNome("ImportaTestateListini", progress);
}
LoadReport ImportaComposizioni(Progress* progress) {
    return perNome("ImportaComposizioni", progress);
}
LoadReport ImportaCodiciCosto(Progress* progress) {
    return perNome("ImportaCodiciCosto", progress);
}
LoadReport ImportaColori(Progress* progress) {
    return perNome("ImportaColori", progress);
}
// Besides loading its table, this can change ParametriGeneraliCorrenti in memory; the import
// driver calls Update() on that object after the collection loaders.
LoadReport ImportaColoriAlfanumerici(Progress* progress) {
    return perNome("ImportaColoriAlfanumerici", progress);
}
LoadReport ImportaArticoli(Progress* progress) {
    return perNome("ImportaArticoli", progress);
}
// Run before the headers are loaded, it would match the rows against the old Testata_Listini.
LoadReport ImportaArticoliInListino(Progress* progress) {
    return perNome("ImportaArticoliInListino", progress);
}
LoadReport ImportaTemi(Progress* progress) {
    return perNome("ImportaTemi", progress);
}
// In the import driver a failure here does not stop the run, but it keeps the mark of an
// interrupted import in place.
LoadReport ImportaAreeVenditaAgenteZona(Progress* progress) {
    return perNome("ImportaAreeVenditaAgenteZona", progress);
}
// The import driver runs this last, only for a company whose Tipologia is 3, and a failure ends
// the collections import.
LoadReport ImportaTaglie(Progress* progress) {
    return perNome("ImportaTaglie", progress);
}

}  // namespace kaldu::hostfiles

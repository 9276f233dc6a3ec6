// The price-list import: the header file checked against the collections
// the company shows at the current event, with the boxes that list what
// does not match, and the price rows given their headers.
#include "core/FileINI.h"
#include "core/Globals.h"
#include "core/Vb.h"
#include "hostfiles/Avvisi.h"
#include "hostfiles/HostFile.h"
#include "hostfiles/Importa.h"
#include "hostfiles/Listini.h"
#include "model/AziendaManifestazione.h"
#include "model/CKALDU.h"
#include "model/Manifestazione.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/TextCase.h"
#include "platform/cp1252.h"

#include <set>

namespace kaldu::hostfiles {

namespace {

// The code opens the record: bytes 0 to 4, the ones the f314 layout loads into Cod_List. Change
// both together.
constexpr int kLarghezzaListino = 5;

// Price-list codes listed once each, in order of first entry, compared
// without regard to case.
class ElencoCodici {
public:
    // Only case is folded here, blanks are not, so callers trim a code before they ask for it or
    // add it.
    bool contiene(const std::string& codice) const {
        return chiavi_.count(platform::asciiLower(codice)) != 0;
    }
    void aggiungi(const std::string& codice) {
        // The spelling entered first is the one kept: after "Ab1", adding "AB1" changes nothing
        // and the boxes show "Ab1".
        if (chiavi_.insert(platform::asciiLower(codice)).second)
            codici_.push_back(codice);
    }
    const std::vector<std::string>& codici() const noexcept { return codici_; }

private:
    // The set answers the lookups and the vector keeps spelling and order for the boxes. Both grow
    // only in aggiungi, so they stay the same size.
    std::set<std::string> chiavi_;
    std::vector<std::string> codici_;
};

struct Avviso {
    const char* titolo;
    const char* apertura;
    // The lines shown below the list of codes. mostra goes through all four without a null test,
    // so each must be filled.
    const char* seguito[4];
};

// The boxes as the users know them, wording and spelling included.
Avviso avvisoPrimoControllo(bool piuListini, bool inglese) {
    if (inglese)
        return piuListini
                   ? Avviso{"Attention !!",
                            "In the disk are present the following lists :",
                            {"that aren't not configured for the exhibition !!", "No list will be imported.",
                             "Insert all the lists of the disk in the section 'EXHIBITIONS ON THE SYSTEM'",
                             "of the menu 'EXHIBTION SETTINGS'"}}
                   : Avviso{"Attention !!",
                            "In the disk is present the list :",
                            {"that is not configurated for the exhibition !!", "No list will be imported.",
                             "Insert all the lists in the disk in the section 'EXHIBITION ON THE SYSTEM'",
                             "of the menu 'EXHIBITION SETTINGS'"}};
    return piuListini
               ? Avviso{"Attenzione !!",
                        "Nel dischetto sono presenti i Listini :",
                        {"non configurati per la manifestazione !!", "Nessun listino verra' importato.",
                         "Inserire tutti i Listini contenuti nel dischetto nella sezione 'MANIFESTAZIONI "
                         "PRESENTI NEL SISTEMA'",
                         "del menu 'CONFIGURAZIONE MANIFESTAZIONI'"}}
               : Avviso{"Attenzione !!",
                        "Nel dischetto e' presente il Listino ",
                        {"non configurato per la manifestazione !!", "Nessun listino verra' importato.",
                         "Inserire tutti i Listini contenuti nel dischetto nella sezione 'MANIFESTAZIONI "
                         "PRESENTI NEL SISTEMA'",
                         "del menu 'CONFIGURAZIONE MANIFESTAZIONI'"}};
}

// These texts exist in Italian only, so unlike the first box this one takes no language flag.
Avviso avvisoSecondoControllo(bool piuCollezioni) {
    return piuCollezioni
               ? Avviso{"Attenzione !!",
                        "Nel dischetto non sono presenti le collezioni :",
                        {" configurate per la manifestazione !!", "Nessun listino verra' importato.",
                         "Inserire solo le collezioni contenute nel dischetto nella sezione "
                         "'MANIFESTAZIONI PRESENTI NEL SISTEMA'",
                         "del menu 'CONFIGURAZIONE MANIFESTAZIONI'"}}
               : Avviso{"Attenzione !!",
                        "Nel dischetto non e' presente la collezione ",
                        {" configurata per la manifestazione !!", "Nessun listino verra' importato.",
                         "Inserire solo le collezioni contenute nel dischetto nella sezione "
                         "'MANIFESTAZIONI PRESENTI NEL SISTEMA'",
                         "del menu 'CONFIGURAZIONE MANIFESTAZIONI'"}};
}

void mostra(const Avviso& a, const std::string& elenco) {
    // The list stands on a line of its own between the opening and the four closing lines, each
    // parted by a carriage return.
    std::string testo = std::string(a.apertura) + "\r" + elenco;
    for (const char* parte : a.seguito)
        testo += std::string("\r") + parte;
    mostraAvviso(testo, a.titolo);
}

std::string elencoDi(const ElencoCodici& codici) {
    std::string elenco;
    // Each code is followed by a blank, so "AB" and "CD" give "AB CD ". An empty code adds nothing
    // but blank space, which is why callers trim the text before deciding that there is something
    // to show.
    for (const auto& c : codici.codici())
        elenco += testoSemplice(c) + " ";
    return elenco;
}

}  // namespace

// Whatever cannot be found (settings file, current event, its companies) leaves its default. An
// empty collection list is not a free pass: the header import then refuses every price list that
// has a code.
ImpostazioniListini LeggiImpostazioniListini() {
    ImpostazioniListini imp;
    auto& app = model::Applicazione();
    if (const auto ini = app.FileINI())
        imp.linguaImpostazioni = ini->Lingua;
    const std::string azienda = core::Trim(core::G().AziendaSelezionata);
    if (const auto evento = app.Manifestazione())
        if (const auto partecipazioni = evento->AziendeManifestazione())
            for (const auto& p : partecipazioni->NewEnum())
                if (core::Trim(p->codice) == azienda)
                    imp.collezioni.push_back(p->collezione);
    return imp;
}

// The load runs only when file and event name the same codes, checked in both directions. With A
// and B configured, a file of A and C stops at the first check for C, and a file of A alone stops
// at the second for B. Either stop comes before the database is touched, so the headers already
// stored remain.
LoadReport ImportaTestateListini(storage::Database& db, const std::filesystem::path& folder,
                                 const ImpostazioniListini& impostazioni, Progress* progress) {
    const LoaderDef& loader = *findLoader("ImportaTestateListini");
    ElencoCodici configurate, presenti, rifiutati;
    // Trimmed like the codes of the file, or a padded setting would match nothing.
    for (const auto& c : impostazioni.collezioni)
        configurate.aggiungi(core::Trim(c));

    // First: every price list of the file must be one of the event's.
    try {
        HostFileReader file(platform::resolveRelative(folder, loader.main.file), loader.main.recordLength);
        std::string_view record;
        bool padded = false;
        while (file.next(record, padded)) {
            const std::string codice =
                core::Trim(platform::cp1252ToUtf8(record.substr(0, kLarghezzaListino)));
            // A blank code is entered as the empty code. It does not stop the import by itself,
            // since the list made from it is blank once trimmed; the layout then stores "X" for
            // it.
            if (!configurate.contiene(codice))
                rifiutati.aggiungi(codice);
            // Refused codes are entered too: this list is all that the file holds, for the second
            // check.
            presenti.aggiungi(codice);
        }
    } catch (const Error& e) {
        // An unreadable file fails with the error's own number; the two refusals below use 0 and
        // mark the failure as shown, since their box has named the codes.
        return failedLoad(loader, e.number(), e.what());
    }
    std::string elenco = elencoDi(rifiutati);
    if (!core::Trim(elenco).empty()) {
        mostra(avvisoPrimoControllo(rifiutati.codici().size() > 1, impostazioni.linguaImpostazioni == 2),
               elenco);
        auto r = failedLoad(loader, 0, "the file names price lists not configured for the event: " + elenco);
        r.failureShown = true;
        return r;
    }

    // Then: every collection of the event must be in the file. The list goes
    // on from the first check's, which can hold only the empty code.
    for (const auto& c : configurate.codici())
        if (!presenti.contiene(c))
            rifiutati.aggiungi(c);
    elenco += elencoDi(rifiutati);
    if (!core::Trim(elenco).empty()) {
        mostra(avvisoSecondoControllo(rifiutati.codici().size() > 1), elenco);
        auto r = failedLoad(loader, 0, "the file lacks collections configured for the event: " + elenco);
        r.failureShown = true;
        return r;
    }

    // An empty context is enough, because the f314 rules use only the record and the run's state,
    // such as the counter for headers without a code.
    LoadReport report = runLoader(db, loader, folder, {}, progress);
    // The flag is raised when a blank Cod_List, Raggr, Divisa, um or desc_raggr was stored as "X".
    // The notice waits for a successful load, as otherwise no such row was stored.
    if (report.ok && report.flagged)
        avvisaCampiRiempiti("F314");
    return report;
}

// Must run after the header import: rows take their key columns and code from the headers as the
// database holds them at this moment.
LoadReport ImportaArticoliInListino(storage::Database& db, const std::filesystem::path& folder,
                                    Progress* progress) {
    const LoaderDef& loader = *findLoader("ImportaArticoliInListino");
    LoadContext context;
    // The context keeps only a pointer to this object, so it must live until runLoader returns.
    TestateListini testate;
    try {
        testate = TestateListini::leggi(db);
    } catch (const Error& e) {
        return failedLoad(loader, e.number(), e.what());
    }
    // With it the row rules can find a header: a row code of "  12" is looked up as "0012", while
    // a blank or zero code falls back to the four key fields. A row without a header gets blank
    // keys and the code "0000".
    context.testate = &testate;
    LoadReport report = runLoader(db, loader, folder, context, progress);
    // Raised only by rows looked up by key with a blank key field, such as a blank um read as "X
    // ". A row with a header code of its own never raises it.
    if (report.ok && report.flagged)
        avvisaCampiRiempiti("F315");
    return report;
}

}  // namespace kaldu::hostfiles

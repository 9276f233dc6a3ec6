// The host-file loaders by their names, as the import driver calls them:
// each works on the company database open in DatabaseCorrente and on the
// staging folder of AziendaSelezionata, waits for that database while
// another process holds it, and returns its report. None shows a
// message except ImportaClienti, whose line check reports the lines a
// company lacks, and the price-list loaders, whose checks report the price
// lists the event and the file do not share and which say when they filled
// blank key fields with "X"; none lets an error through.
#pragma once

#include "hostfiles/Layouts.h"
#include "hostfiles/LoadReport.h"
#include "hostfiles/Loader.h"
#include "model/AttesaDatabase.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kaldu::storage {
class Database;
}
namespace kaldu::model {
class ParametriGenerali;
}

namespace kaldu::hostfiles {

LoadReport ImportaClienti(Progress* progress = nullptr);
LoadReport ImportaPagamenti(Progress* progress = nullptr);
LoadReport ImportaRese(Progress* progress = nullptr);
LoadReport ImportaAgenti(Progress* progress = nullptr);
LoadReport ImportaSpedizionieri(Progress* progress = nullptr);
LoadReport ImportaScadenziario(Progress* progress = nullptr);
LoadReport ImportaEsposizione(Progress* progress = nullptr);
LoadReport ImportaNote(Progress* progress = nullptr);
LoadReport ImportaZone(Progress* progress = nullptr);
LoadReport ImportaDestinazioni(Progress* progress = nullptr);
LoadReport ImportaGiacenze(Progress* progress = nullptr);
LoadReport ImportaTestateListini(Progress* progress = nullptr);
LoadReport ImportaComposizioni(Progress* progress = nullptr);
LoadReport ImportaCodiciCosto(Progress* progress = nullptr);
LoadReport ImportaColori(Progress* progress = nullptr);
LoadReport ImportaColoriAlfanumerici(Progress* progress = nullptr);
LoadReport ImportaArticoli(Progress* progress = nullptr);
LoadReport ImportaArticoliInListino(Progress* progress = nullptr);
LoadReport ImportaTemi(Progress* progress = nullptr);
LoadReport ImportaAreeVenditaAgenteZona(Progress* progress = nullptr);
// Fails with Taglie untouched when a066 is missing or holds no whole record.
LoadReport ImportaTaglie(Progress* progress = nullptr);

// Any loader of the table, the same way (ImportaClienti and
// ImportaTestateListini with their checks). A company database that another
// process holds is waited for as every write waits (model/AttesaDatabase.h,
// the wait shown), the whole load tried again after each pause, up to
// `attesaMassimaMs`; a hold that outlasts the wait fails the load, its table
// left as it was, and the report says the database was held.
LoadReport Importa(const LoaderDef& loader, Progress* progress = nullptr,
                   std::int64_t attesaMassimaMs = model::kAttesaMassimaDatabaseMs);

// What the collection rules know of the company AziendaSelezionata (its
// name and type), read from the application object once per import.
LoadContext LeggiContesto();

// What the customer import needs to know of the configuration.
struct ImpostazioniClienti {
    bool controlloLinee = false;          // the event keeps separate customers per product line
    std::vector<std::string> linee;       // the company's product line codes
    std::int16_t linguaImpostazioni = 0;  // the settings' user-interface language (2 English)
};

// Read from the application object: its current event, the company
// AziendaSelezionata with its lines, the settings file.
ImpostazioniClienti LeggiImpostazioniClienti();

// The customer import itself: the line check, when asked for, reads the
// whole file first and, when the file names lines the company lacks, shows
// the box that lists them and fails with Clienti untouched. Otherwise the
// host customers are replaced by the file's, and the customers entered at
// the fair (sub-account beginning with "n", or none) are kept.
LoadReport ImportaClienti(storage::Database& db, const std::filesystem::path& folder,
                          const ImpostazioniClienti& impostazioni, Progress* progress = nullptr);

// ---- Collections ----

// Whether the collections import may go on: false when a063 holds a serial
// above the threshold and the company is not set to work with alphanumeric
// series (GestioneSerieAlfanumeriche of ParametriGeneraliCorrenti). A file
// that is missing or cannot be read holds no such serial. Writes nothing.
bool VerificaSerieAlfanumeriche();
bool VerificaSerieAlfanumeriche(const std::filesystem::path& folder, bool gestioneSerieAlfanumeriche);

// The colour serials; once the file has been read whole, the company works
// with alphanumeric series exactly when it holds a serial above the
// threshold. A missing file holds none, so the setting turns false; a file
// that exists but could not be loaded leaves the setting as it was.
LoadReport ImportaColoriAlfanumerici(storage::Database& db, const std::filesystem::path& folder,
                                     const LoadContext& context, model::ParametriGenerali& parametri,
                                     Progress* progress = nullptr);

// What the price-list header import needs to know of the configuration.
struct ImpostazioniListini {
    std::vector<std::string> collezioni;  // the company's collections in the current event, as stored
    std::int16_t linguaImpostazioni = 0;  // the settings' user-interface language (2 English)
};

// Read from the application object: the participations of the current
// event of the company AziendaSelezionata, the settings file.
ImpostazioniListini LeggiImpostazioniListini();

// The price-list headers: the file must name exactly the collections of the
// company in the event; when it names others, or lacks one, a box lists
// them and the load fails with Testata_Listini untouched. Blank key fields
// are stored as "X" and said so in a box after the load.
LoadReport ImportaTestateListini(storage::Database& db, const std::filesystem::path& folder,
                                 const ImpostazioniListini& impostazioni, Progress* progress = nullptr);

// The price rows, each given the key and code of its header, found by the
// row's header code or else by its key among the headers read once from
// Testata_Listini; a row without a header is kept with code "0000".
LoadReport ImportaArticoliInListino(storage::Database& db, const std::filesystem::path& folder,
                                    Progress* progress = nullptr);

}  // namespace kaldu::hostfiles

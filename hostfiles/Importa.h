// The host-file loaders by their names, as the import driver calls them:
// each works on the company database open in DatabaseCorrente and on the
// staging folder of AziendaSelezionata, and returns its report. None shows a
// message except ImportaClienti, whose line check reports the lines a
// company lacks; none lets an error through.
#pragma once

#include "hostfiles/Layouts.h"
#include "hostfiles/LoadReport.h"
#include "hostfiles/Loader.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kaldu::storage {
class Database;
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

// Any loader of the table, the same way (ImportaClienti with its check).
LoadReport Importa(const LoaderDef& loader, Progress* progress = nullptr);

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

}  // namespace kaldu::hostfiles

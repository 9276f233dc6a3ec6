// The host-file import: one set of host export files, from a diskette, a
// folder or the archive "trasf.zip", into the database of the company being
// worked on (AziendaSelezionata).
//
// The run stages the files (Prelievo.h), checks that the set belongs to the
// company ("ditta") and holds the key file of its kind (a101 for
// "ANAGRAFICI", f315 for any other kind), renews the application object,
// makes the company database from its template when it is missing, loads
// the general parameters and runs the loaders of the kind in their fixed
// order; after the collections it saves the general parameters and has the
// sales areas of the terminal database rebuilt. Every question goes through
// the message box service.
//
// It returns how it ended, with each loader's report: done, cancelled,
// refused (a check or a loader's own check said no) or failed (with the
// reason). A loader whose table could not be stored (its table is then left
// as it was) fails the run, though the loaders after it still run. The
// company database is closed at every end. Each loader waits for a company
// database that another process holds (Importa.h), so a load fails for a
// hold only when the hold outlasts the wait.
//
// Under load: each loader replaces its table whole in one transaction, so a
// run stopped at any point leaves every table old or new, and the run marks
// itself under way (model/ImportazioneInCorso.h) from its first loader to
// its end, so that a run killed between two loaders is told to the next
// import, which says so before it starts. A run whose loaders did not all
// store their tables leaves its mark too, whether it went on to the end or
// stopped: its tables are part new, part old until a run stores them all.
// A missing company database is made by copying the template to a
// temporary file linked into place only while no file of that name exists,
// so an import never replaces a database another station has just made and
// is filling.
#pragma once

#include "hostfiles/LoadReport.h"
#include "hostfiles/Loader.h"
#include "hostfiles/Prelievo.h"
#include "model/AttesaDatabase.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kaldu::hostfiles {

struct EsitoImportazione {
    Stato stato = Stato::Fallito;
    std::string motivo;                      // why it did not end done
    std::vector<LoadReport> caricamenti;     // the loaders run, in order
    std::int64_t areeScritte = -1;           // sales areas written; -1 when not rebuilt
    std::vector<std::string> areeDiVendita;  // what the sales areas could not do
    std::string interrotta;                  // an earlier run of the company killed part-way, when found
    bool ok() const noexcept { return stato == Stato::Fatto; }
};

// `attesaMassimaMs` bounds each loader's wait for a company database that
// another process holds.
EsitoImportazione ImportaArchiviDaDischetto(const std::string& tipo, const Sorgente& sorgente,
                                            bool formatoZip, Progress* progress = nullptr,
                                            std::int64_t attesaMassimaMs = model::kAttesaMassimaDatabaseMs);

// The same with the source as a Windows path ("A:\", "C:\HOST\"); a path
// that would leave the data root fails the run.
EsitoImportazione ImportaArchiviDaDischetto(const std::string& tipo, const std::string& percorso,
                                            bool formatoZip);

// Shows the warning of an earlier import of `azienda` killed part-way, when
// its mark is found, and gives the line for the run's report ("" when none).
std::string AvvisaImportazioneInterrotta(const std::string& azienda);

// The company code a "ditta" file names: its first item, a quoted text
// without its quotes or else up to the first comma or line end, trimmed.
// The file is Windows-1252, or UTF-8 when it opens with the byte-order mark.
std::string LeggiDitta(const std::filesystem::path& file);

// Whether a fetched set belongs to the company of its staging folder, as the
// import and the verification both check it: nullopt when the folder holds
// no "ditta", or one whose code (LeggiDitta) is blank or the company's.
// Otherwise the box "Il Dischetto non appartiene all'azienda scelta in
// precedenza !!" asks: Cancel ends the run (refused, the reason returned);
// any other answer sets `riprova`, the files to be fetched again.
std::optional<Fine> ControllaDitta(const CartellaAppoggio& appoggio, bool& riprova);

}  // namespace kaldu::hostfiles

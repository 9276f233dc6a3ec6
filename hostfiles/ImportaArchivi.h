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
// company database is closed at every end.
//
// Under load: each loader replaces its table whole in one transaction, so a
// run stopped at any point leaves every table old or new, and the run marks
// itself under way (model/ImportazioneInCorso.h) from its first loader to
// its end, so that a run killed between two loaders is told to the next
// import, which says so before it starts; a missing company
// database is made by copying the template to a temporary file linked into
// place only while no file of that name exists, so an import never
// replaces a database another station has just made and is filling.
#pragma once

#include "hostfiles/LoadReport.h"
#include "hostfiles/Loader.h"
#include "hostfiles/Prelievo.h"

#include <cstdint>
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

EsitoImportazione ImportaArchiviDaDischetto(const std::string& tipo, const Sorgente& sorgente,
                                            bool formatoZip, Progress* progress = nullptr);

// The same with the source as a Windows path ("A:\", "C:\HOST\"); a path
// that would leave the data root fails the run.
EsitoImportazione ImportaArchiviDaDischetto(const std::string& tipo, const std::string& percorso,
                                            bool formatoZip);

// Shows the warning of an earlier import of `azienda` killed part-way, when
// its mark is found, and gives the line for the run's report ("" when none).
std::string AvvisaImportazioneInterrotta(const std::string& azienda);

// The company code a "ditta" file names: its first item, a quoted text
// without its quotes or else up to the first comma or line end, trimmed.
std::string LeggiDitta(const std::filesystem::path& file);

}  // namespace kaldu::hostfiles

// The verification of a set of host files before it is imported: the set
// is fetched into the staging folder as the import fetches it, then checked
// as the import checks it for the company it belongs to ("ditta"), for
// unknown files (diskette only), the files each import kind needs, file
// lengths that are not a whole number of records and articles whose
// compositions are inconsistent. No database is touched and no setting is
// written; the staging folder keeps the files for the viewer.
//
// The run returns how it ended and, when the set passed, the viewer's list
// (the name, " - " and the description of each file present, in the order
// the folder lists them), which the caller shows.
#pragma once

#include "hostfiles/Prelievo.h"

#include <string>
#include <vector>

namespace kaldu::hostfiles {

struct EsitoVerifica {
    Stato stato = Stato::Fallito;
    std::string motivo;
    std::vector<std::string> voci;  // the viewer's list
    std::string interrotta;         // an earlier import of the company killed part-way, when found
    bool ok() const noexcept { return stato == Stato::Fatto; }
};

// A host file the verification knows.
struct FileConosciuto {
    const char* nome;          // upper case
    const char* descrizione;   // shown untranslated in the viewer, translated in the missing-files list
    const char* richiestoPer;  // "ANAGRAFICI", "COLLEZIONI" or nullptr
    const char* prefisso;      // the opening of its line in the missing-files list
    int lunghezzaRecord;       // from the file's layout
};
const std::vector<FileConosciuto>& FileConosciuti();

// The source and zip option from the settings (ImportPath and
// ImportZipFormat of Kaldu.ini).
EsitoVerifica VerificaDischetto();
EsitoVerifica VerificaDischetto(const Sorgente& sorgente, bool formatoZip);

// Empty when every article record of the staging folder's a300 has its six
// composition pairs both blank or both filled; "Articoli con composizioni
// errate" at the first that does not. A missing a300 holds no records.
std::string VerificaComposizioni();

}  // namespace kaldu::hostfiles

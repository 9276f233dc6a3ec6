// The terminal files of both variants, written from the terminal database
// into the work folder. Each record is built fresh from its row: a field
// without a value is written as blanks or 0 and counted; a value that does
// not fit its field is refused with the row named. When anything is refused,
// or a file cannot be written or put in place, the set is not whole and the
// load stops before sending; no file is put in place unless every one can
// be (a rename that fails half-way is reported the same way).
#pragma once

#include "terminal/Comune.h"
#include "terminal/Terminale.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kaldu::storage {
class Database;
}

namespace kaldu::terminal {

struct FileScritti {
    std::vector<std::string> nomi;     // in writing order
    std::vector<std::string> rifiuti;  // values that did not fit, with their rows
    std::vector<std::string> guasti;   // files not written or not put in place, with the reason
    bool interi() const { return rifiuti.empty() && guasti.empty(); }
};

// Denso: R0, R1, R2<company>, R3, R4, R6<company>, R7, R8.
FileScritti ScriviFileDenso(storage::Database& db, const std::vector<AziendaEvento>& aziende,
                            const std::filesystem::path& cartella, Esito& esito);
// Serial cradle: R0, R0bis, R1, R2<company>, R3, R6<company>, R4.
FileScritti ScriviFileSeriale(storage::Database& db, const std::vector<AziendaEvento>& aziende,
                              const std::filesystem::path& cartella, Esito& esito);

}  // namespace kaldu::terminal

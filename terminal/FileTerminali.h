// The terminal files of both variants, written from the terminal database
// into the work folder. Each record is built fresh from its row: a field
// without a value is written as blanks or 0 and counted; a value that does
// not fit its field is refused with the row named. When anything is refused
// no file is put in place, so the load stops before sending.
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
};

// Denso: R0, R1, R2<company>, R3, R4, R6<company>, R7, R8.
FileScritti ScriviFileDenso(storage::Database& db, const std::vector<AziendaEvento>& aziende,
                            const std::filesystem::path& cartella, Esito& esito);
// Serial cradle: R0, R0bis, R1, R2<company>, R3, R6<company>, R4.
FileScritti ScriviFileSeriale(storage::Database& db, const std::vector<AziendaEvento>& aziende,
                              const std::filesystem::path& cartella, Esito& esito);

}  // namespace kaldu::terminal

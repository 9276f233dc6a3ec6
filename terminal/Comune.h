// What the terminal operations share: the companies and collections of the
// active event, the company codes checked once before they name files and
// folders, the terminal database and the work folder, the regional number
// format and the exact price in hundredths.
#pragma once

#include "core/Vb.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kaldu::storage {
class Database;
}

namespace kaldu::terminal {

struct Esito;
class ProgressoTerminale;

// The width of a collection code in the price rows (cod_list), compared in
// the list form that keeps their key index covering.
inline constexpr int kLarghezzaCollezione = 5;

// The hourglass pointer for as long as it lives.
class Clessidra {
public:
    Clessidra();
    ~Clessidra();
};

struct AziendaEvento {
    std::string codice;                   // trimmed, as the first participation gives it
    std::vector<std::string> collezioni;  // distinct (without regard to case), trimmed, not blank
};

// The companies of the current event in order of first participation, with
// their collections. A code that cannot name a file or folder (empty, or
// other than letters and digits, or longer than 3) is left out and
// reported in `esito`. No current event gives an empty list.
std::vector<AziendaEvento> AziendeDellEvento(Esito& esito);

// True when a company code may become part of a file or folder name.
bool CodiceValido(const std::string& codice);

// The Windows path of the terminal database and of the work folder.
std::string PercorsoTerminale();
std::string CartellaLavoro();

// Opens the terminal database, making it from its template first when it
// is missing (a database made meanwhile by another station is used as it is).
std::shared_ptr<storage::Database> ApriTerminale();

// What the wait for a terminal database another station holds is called
// in its notice (model/AttesaDatabase.h).
inline constexpr const char* kAttesaTerminale = "Preparazione dati terminalino";

// PreparaTerminalMdb on a terminal database already open, which stays open
// for what the load does next (one connection for the whole load). Gives
// the companies of the event it read.
std::vector<AziendaEvento> PreparaTerminale(const std::shared_ptr<storage::Database>& db, Esito& esito,
                                            ProgressoTerminale* progresso = nullptr);

// Makes the work folder when missing; gives its host path.
std::filesystem::path PreparaCartellaLavoro();

// The separators of the regional settings in force.
core::NumberFormat FormatoRegionale();

// A price text in hundredths, computed on its decimal digits under the
// regional settings, a half going to the even neighbour. A blank text gives
// 0; nullopt when the text is no number or the result leaves 32 bits.
std::optional<std::int32_t> PrezzoInCentesimi(const std::string& testo, const core::NumberFormat& nf);

// The company database of a company code; kaldu::Error when a rebuild of
// the company's environment was interrupted (its files are in the backup).
std::filesystem::path DatabaseAzienda(const std::string& codice);

}  // namespace kaldu::terminal

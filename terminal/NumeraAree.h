// The sort-and-number step the sales areas share: every row of
// AreeDiVendita, in the order of grouping, currency, unit of measure and
// collection, gets the code of its group, a group being the rows whose
// grouping, currency and unit are equal once leading and trailing blanks
// are removed (letter case counts). Codes run "001", "002", ...; a first
// group whose three values are blank gets "000", since the previous values
// start empty.
#pragma once

#include <cstdint>

namespace kaldu::storage {
class Database;
}

namespace kaldu::terminal {

inline constexpr std::int64_t CODICE_AREA_MASSIMO = 999;

// Renumbers the table on `db` inside the caller's transaction. With
// `descrizione`, each row's Descrizione also becomes the first 11 characters
// of its group's first Descr_Raggr, trimmed. Gives the number of the last
// group; when it passes CODICE_AREA_MASSIMO nothing is changed and the
// caller refuses.
std::int64_t NumeraAree(storage::Database& db, bool descrizione);

}  // namespace kaldu::terminal

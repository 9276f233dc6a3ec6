// The default of the shell's NuovoNumeroOrdine: the next free order number
// of the order's event and series, read from the company database that the
// order is registered into (its DbName).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kaldu::storage {
class Database;
}

namespace kaldu::model {

class Ordine;

// One more than the highest number stored in TestateOrdiniFiera for the
// order's event and series (1 when the series has none yet), as decimal
// text. Opens DbName read-only; raises the engine's error when it cannot.
std::string ProssimoNumeroOrdine(const Ordine& ordine);

// The same on a database already open.
int32_t ProssimoNumeroLibero(storage::Database& db, int32_t manifestazione, std::string_view serie);

}  // namespace kaldu::model

// The next free order number of an event and series.
#include "model/NumeroOrdine.h"

#include "core/Vb.h"
#include "model/Ordine.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "storage/Database.h"

#include <limits>

namespace kaldu::model {

// Finds the next order number by asking the database for the highest stored one and adding 1: 41
// gives 42, while no rows or a negative maximum give 1. ProssimoNumeroOrdine opens the order's
// database and wraps that query. Nothing is reserved, so calls made before an order is stored get
// the same number.
int32_t ProssimoNumeroLibero(storage::Database& db, int32_t manifestazione, std::string_view serie) {
    auto rs =
        db.openQuery("SELECT MAX(Numero) FROM TestateOrdiniFiera WHERE Manifestazione = ?1 AND Serie = ?2",
                     {storage::Value(manifestazione), storage::Value(serie)});
    const std::int64_t massimo = rs.eof() ? 0 : rs.field(0).intOr(0);
    // Compared in 64 bits before adding, since 2147483647 + 1 does not fit the result.
    if (massimo >= std::numeric_limits<int32_t>::max())
        throw Error(errnum::Overflow, "Overflow: the order series " + std::string(serie) +
                                          " has no number left after " + std::to_string(massimo));
    return int32_t(massimo < 0 ? 1 : massimo + 1);
}

std::string ProssimoNumeroOrdine(const Ordine& ordine) {
    auto db =
        storage::Database::open(platform::resolvePath(ordine.DbName), {.exclusive = false, .readOnly = true});
    return std::to_string(ProssimoNumeroLibero(*db, core::CLng(ordine.CodiceManifestazione), ordine.serie));
}

}  // namespace kaldu::model

// The sort-and-number step of the sales areas (NumeraAree.h).
#include "terminal/NumeraAree.h"

#include "core/Vb.h"
#include "storage/CodeMatch.h"
#include "storage/Database.h"

#include <string>
#include <vector>

namespace kaldu::terminal {

// Numbers the groups in two passes: the first reads the sorted rows and keeps each one's rowid,
// group number and shortened description, the second writes them back by rowid. The writing waits
// until the highest number is known, so a table with too many groups stays as it was. The number
// returned tells the caller which of the two happened.
std::int64_t NumeraAree(storage::Database& db, bool descrizione) {
    struct Riga {
        std::int64_t rowid;
        std::int64_t gruppo;
        std::string descrizione;
    };
    std::vector<Riga> righe;
    {
        // Sorted on the values compared below, so that the rows of one
        // group are read one after the other.
        auto rs = db.openQuery("SELECT rowid, Raggr, Divisa, Um, Descr_Raggr FROM AreeDiVendita ORDER BY " +
                               storage::trimmedOrder("Raggr") + ", " + storage::trimmedOrder("Divisa") +
                               ", " + storage::trimmedOrder("Um") + ", Collezione, rowid");
        std::string raggr, divisa, um, d;
        std::int64_t gruppo = 0;
        for (; !rs.eof(); rs.moveNext()) {
            const std::string r = core::Trim(rs.field(1).textOr());
            const std::string v = core::Trim(rs.field(2).textOr());
            const std::string u = core::Trim(rs.field(3).textOr());
            // Only the previous row is compared, so the sort is what keeps a group under one
            // number: A/EUR/MT, A/EUR/MT, A/USD/MT get 1, 1, 2.
            if (r != raggr || v != divisa || u != um) {
                raggr = r, divisa = v, um = u;
                d = rs.field(4).textOr();
                ++gruppo;
            }
            righe.push_back({rs.field(0).toInt(), gruppo, core::Left(core::Trim(d), 11)});
        }
    }
    // Group numbers rise with the rows, so the last row holds the highest; an empty table gives 0.
    const std::int64_t ultimo = righe.empty() ? 0 : righe.back().gruppo;
    if (ultimo > CODICE_AREA_MASSIMO)
        return ultimo;
    auto upd =
        db.prepare(descrizione ? "UPDATE AreeDiVendita SET Codice = ?1, Descrizione = ?3 WHERE rowid = ?2"
                               : "UPDATE AreeDiVendita SET Codice = ?1 WHERE rowid = ?2");
    for (const auto& r : righe) {
        upd.bind(1, storage::Value(core::Format(double(r.gruppo), "000")));
        upd.bind(2, storage::Value(r.rowid));
        // Only the longer statement has a ?3 to bind.
        if (descrizione)
            upd.bind(3, storage::Value(r.descrizione));
        upd.execute();
    }
    return ultimo;
}

}  // namespace kaldu::terminal

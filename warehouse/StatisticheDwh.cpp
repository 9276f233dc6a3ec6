// The statistics fix-up after the load: the Null amounts of the five
// statistics tables become 0. One pass per table through a table record
// set, editing rows in place, in one transaction per table. A table that
// fails is logged and the next one is treated; the rows of a failed table
// stored before the failure stay fixed.
#include "platform/Error.h"
#include "storage/TableRecordset.h"
#include "storage/Transaction.h"
#include "warehouse/DataWareHouse.h"

#include <array>

namespace kaldu::warehouse {

namespace {

struct TabellaStatistica {
    const char* nome;
    std::array<const char*, 6> colonne;
};

constexpr std::array<const char*, 6> kFatturato = {"quantita",
                                                   "valore_spedito",
                                                   "controvalore",
                                                   "quantita_bolle_da_fatt",
                                                   "valore_spedito_bolle_da_fatt",
                                                   "valore_bolle_da_fatt"};

constexpr std::array<TabellaStatistica, 5> kStatistiche = {{
    {"fatturato_per_articolo", kFatturato},
    {"fatturato_per_famiglia", kFatturato},
    {"fatturato_per_mese", kFatturato},
    {"fatturato_per_zona", kFatturato},
    {"portafoglio_per_zona",
     {"quantita", "valres_val", "valres_lit_cambio_odierno", "quantita_contratti", "valres_contratti_val",
      "valres_contratti_lit_cambio_odierno"}},
}};

void azzeraNulli(const std::shared_ptr<storage::Database>& db, const TabellaStatistica& tab) {
    storage::Transaction tx(*db);
    try {
        auto rs = db->openTable(tab.nome);
        std::array<int, 6> ord{};
        for (std::size_t i = 0; i < ord.size(); ++i)
            ord[i] = rs.fieldIndex(tab.colonne[i]);
        for (; !rs.eof(); rs.moveNext()) {
            rs.edit();
            for (int o : ord)
                if (rs.field(o).isNull())
                    rs.setField(o, 0);
            rs.update();
        }
    } catch (const Error&) {
        tx.commit();  // what was fixed before the failure stays fixed
        throw;
    }
    tx.commit();
}

}  // namespace

void AzzeraNulliStatistiche(storage::Database& db) {
    const auto condiviso = db.shared_from_this();
    for (const auto& tab : kStatistiche) {
        try {
            azzeraNulli(condiviso, tab);
        } catch (const Error& e) {
            ScriviLogDwh(std::string(etichetta::Errore) + e.description());
        }
    }
}

}  // namespace kaldu::warehouse

// The saved action queries of the warehouse database, run after the load.
// The catalogue is the template's table QueryDataWareHouse; each query is
// one statement run under the storage authorizer, so a query can change
// rows of this database and nothing else.
#include "core/Vb.h"
#include "platform/Error.h"
#include "storage/Authorizer.h"
#include "warehouse/DataWareHouse.h"

namespace kaldu::warehouse {

namespace {

struct QuerySalvata {
    std::string nome;
    std::int64_t tipo = 0;
    std::string testo;
};

// The word of the log lines for a query type, or nullptr for a type that
// is not run (selections, table creations, ...).
const char* parolaDelTipo(std::int64_t tipo) {
    switch (tipo) {
    case 64:
    case 72:
        return "Accodamento";
    case 48:
    case 56:
        return "Aggiornamento";
    case 32:
    case 40:
        return "Eliminazione";
    default:
        return nullptr;
    }
}

}  // namespace

void EseguiQueryDwh(storage::Database& db) {
    // The catalogue is read once, before any query runs.
    std::vector<QuerySalvata> catalogo;
    try {
        auto rs = db.openQuery("SELECT Nome, Tipo, Testo FROM QueryDataWareHouse ORDER BY Posizione");
        for (; !rs.eof(); rs.moveNext())
            catalogo.push_back({rs.field(0).textOr(), rs.field(1).intOr(), rs.field(2).textOr()});
    } catch (const Error&) {
        return;
    }
    for (const QuerySalvata& q : catalogo) {
        const char* parola = parolaDelTipo(q.tipo);
        if (!parola)
            continue;
        const std::string nome = core::Trim(q.nome);
        ScriviLogDwh(std::string("Inizio Esecuzione Query ") + parola + ": " + nome + " alle " + OraMinuti());
        try {
            storage::executeRestricted(db, q.testo);
        } catch (const Error& e) {
            ScriviLogDwh(std::string(etichetta::Errore) + e.description());
        }
        ScriviLogDwh(std::string("Fine   Esecuzione Query ") + parola + ": " + nome + " alle " + OraMinuti());
    }
}

}  // namespace kaldu::warehouse

// The company database from the warehouse: eighteen master tables of the
// company database of AziendaSelezionata replaced by the rows of the
// warehouse tables of the same names, then the sales areas rebuilt.
//
// The warehouse database is the folder LocazioneDB of the company's link
// parameter file followed by "\vorsep.mdb"; it is attached read-only in
// effect (only read, under a shared lock, so a full reload that holds it
// exclusively refuses the run), and the copy holds the data root's
// warehouse load lock shared, so it never runs beside a load. Nothing changes unless the link parameters
// could be read, name a warehouse folder, and the warehouse holds all
// eighteen tables.
//
// Under load: the eighteen tables are replaced in one transaction of the
// company database, so a run stopped at any point (a kill -9 included)
// leaves them all old or all new. A table keeps its definition and its
// indexes ("PrimaryKey", "Codice", ...): its rows are deleted and the
// warehouse rows inserted, by the columns both tables have; a table the
// company database lacks is made first from the template's definition,
// indexes included.
#pragma once

#include "hostfiles/Prelievo.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kaldu::hostfiles {

// The tables copied, in their order, as the company database names them.
extern const std::array<const char*, 18> kTabelleDaDataWarehouse;

struct EsitoArchiviDwh {
    Stato stato = Stato::Fallito;
    std::string motivo;
    std::vector<std::pair<std::string, std::int64_t>> tabelle;  // rows copied per table, in order
    std::int64_t areeScritte = -1;                              // sales areas written; -1 when not rebuilt
    std::vector<std::string> areeDiVendita;                     // what the sales areas could not do
    float secondi = 0;
    bool ok() const noexcept { return stato == Stato::Fatto; }
};

EsitoArchiviDwh CreaArchiviDaDataWarehouse();

}  // namespace kaldu::hostfiles

// The report work tables:
// - ControllaAreeDiVendita checks the sales area recorded in every order
//   header of the selected company (every event) against the terminal
//   database's AreeDiVendita, and rebuilds TR_Errori in the company
//   database with one row per order that no longer matches;
// - PreparaEtichetteOrdini and PreparaEtichetteArticoli rebuild the label
//   table TR_Etichette in the report work database
//   "c:\vorsep\kaldu2000\report\workdb.mdb" (a fixed path, not under the
//   data folder).
//
// Invariants that hold under two stations and a kill at any moment:
// - TR_Errori and TR_Etichette are each rebuilt inside one transaction: a
//   failure (or a kill) leaves the previous table and its rows, never a
//   half-built one, and two builders on the same file run one after the
//   other;
// - a database that cannot be opened or read is reported in the result,
//   never passed over as "every order matches" or as a built table.
//
// The area comparisons are made here, on trimmed text and with regard to
// case (not through the storage rule for host codes, which ignores case);
// the seek that finds the area row is the index's own, at or after the key.
//
// The statements run through the shell's EseguiSql, ModificaCampoTabella
// and ImpostaProprietaCampo. What a label builder finds in TestoSql on
// entry (the shell's label windows put a statement there) runs on the work
// database only, as one statement on its own tables; an empty TestoSql runs
// nothing.
#pragma once

#include "platform/Error.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kaldu::printing {

// One order whose recorded area no longer matches.
struct DifferenzaArea {
    std::string serie;
    int32_t numero = 0;
    std::string areaOfferta, divisaOfferta, umOfferta;  // as the order recorded them
    std::string nuovaArea, nuovaDivisa, nuovaUM;        // of the area row found, or " "
};

struct EsitoControlloAree {
    std::vector<DifferenzaArea> differenze;  // in the order the orders were read
    bool tabellaRicostruita = false;         // TR_Errori holds exactly `differenze`
    std::optional<Error> errore;             // why the check or the rebuild did not happen
    // Values a TR_Errori column could not take (left empty in their row).
    std::vector<std::string> avvisi;
    bool riuscito() const { return !errore.has_value(); }
};

// The statement left in TestoSql for the result window, and its title.
inline constexpr const char* kQueryTrErrori = "SELECT * FROM TR_ERRORI order by serie, numero";
inline constexpr const char* kTitoloControlloAree =
    "Controllo di congruita' Aree di Vendita a seguito modifica listini";

// Reads PercorsoApplicazione and AziendaSelezionata. When differences were
// found and TR_Errori was rebuilt, sets TestoSql to kQueryTrErrori and calls
// `mostraEsito` (the shell shows frmStampaControlliL with
// kTitoloControlloAree); otherwise leaves TestoSql and every table alone.
EsitoControlloAree ControllaAreeDiVendita(const std::function<void()>& mostraEsito = {});

// The work database's Windows path.
inline constexpr const char* kDatabaseLavoro = "c:\\vorsep\\kaldu2000\\report\\workdb.mdb";

struct EsitoEtichette {
    std::optional<Error> errore;       // no table was built (the previous one is kept)
    std::optional<Error> erroreTesto;  // TestoSql of entry was refused or failed (skipped)
    int64_t righe = 0;                 // rows in TR_Etichette afterwards
    bool riuscito() const { return !errore.has_value(); }
};

// TR_Etichette with Ordine and Cliente, empty. Leaves TestoSql set to its
// make-table statement.
EsitoEtichette PreparaEtichetteOrdini();

// TR_Etichette with Articolo, Colore, Serie, Serial and SerialSerie, holding
// copie x righePerCopia copies of the one label row (none when either is 0
// or less). With a blank colour and more than one company configured,
// AziendaSelezionata is appended to `serial` and `serialSerie`, in the
// caller's texts too. Leaves TestoSql set to its make-table statement. A
// work database that cannot be opened ends the builder with nothing
// changed.
EsitoEtichette PreparaEtichetteArticoli(std::string& articolo, std::string& colore, std::string& serie,
                                        std::string& serial, std::string& serialSerie, int32_t righePerCopia,
                                        int32_t copie);

}  // namespace kaldu::printing

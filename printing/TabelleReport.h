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
//   never passed over as "every order matches" or as a built table;
// - a database another station holds locked is waited for, with the wait
//   shown, up to a limit (two minutes unless the caller says otherwise);
//   then the road gives up with the lock's error, having changed nothing.
// The terminal database is only read, and opened read-only.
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

#include "model/AttesaDatabase.h"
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
    std::optional<int32_t> numero;                      // none when the order's number is no 32-bit integer
    std::string areaOfferta, divisaOfferta, umOfferta;  // as the order recorded them
    std::string nuovaArea, nuovaDivisa, nuovaUM;        // of the area row found, or " "
};

struct EsitoControlloAree {
    std::vector<DifferenzaArea> differenze;  // in the order the orders were read
    bool tabellaRicostruita = false;         // TR_Errori holds exactly `differenze`
    std::optional<Error> errore;             // why the check or the rebuild did not happen
    // Values a TR_Errori column could not take (left empty in their row),
    // and order numbers beyond 32 bits (their row has no number).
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
//
// A database another station holds locked is waited for, up to
// `attesaMassimaMs` with the wait shown; then the check gives up with the
// lock's error.
EsitoControlloAree ControllaAreeDiVendita(const std::function<void()>& mostraEsito = {},
                                          std::int64_t attesaMassimaMs = model::kAttesaMassimaDatabaseMs);

// The work database's Windows path.
inline constexpr const char* kDatabaseLavoro = "c:\\vorsep\\kaldu2000\\report\\workdb.mdb";

struct EsitoEtichette {
    std::optional<Error> errore;       // no table was built (the previous one is kept)
    std::optional<Error> erroreTesto;  // TestoSql of entry was refused or failed (skipped)
    int64_t righe = 0;                 // rows in TR_Etichette afterwards
    bool riuscito() const { return !errore.has_value(); }
};

// The most article label rows one build makes: what a thermal label
// printer prints in a day (about six labels a second for 24 hours). A
// larger count is a slip, and would fill the disk inside one transaction.
inline constexpr std::int64_t kMassimoEtichette = 500'000;

// The refusal (error 6) of righePerCopia x copie labels past
// kMassimoEtichette; nothing for a count the builder takes (0 or less in
// either gives no rows).
std::optional<Error> EtichetteOltreIlMassimo(int32_t righePerCopia, int32_t copie);

// TR_Etichette with Ordine and Cliente, empty. Leaves TestoSql set to its
// make-table statement. Both builders wait for a work database another
// station holds locked as the sales-area check does.
EsitoEtichette PreparaEtichetteOrdini(std::int64_t attesaMassimaMs = model::kAttesaMassimaDatabaseMs);

// TR_Etichette with Articolo, Colore, Serie, Serial and SerialSerie, holding
// copie x righePerCopia copies of the one label row (none when either is 0
// or less). With a blank colour and more than one company configured,
// AziendaSelezionata is appended to `serial` and `serialSerie`, in the
// caller's texts too. Leaves TestoSql set to its make-table statement. A
// work database that cannot be opened, or a count of labels past
// kMassimoEtichette, ends the builder with nothing changed.
EsitoEtichette PreparaEtichetteArticoli(std::string& articolo, std::string& colore, std::string& serie,
                                        std::string& serial, std::string& serialSerie, int32_t righePerCopia,
                                        int32_t copie,
                                        std::int64_t attesaMassimaMs = model::kAttesaMassimaDatabaseMs);

}  // namespace kaldu::printing

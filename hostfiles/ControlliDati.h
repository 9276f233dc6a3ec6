// The seven consistency checks of the data imported into the company
// database of AziendaSelezionata, and the placeholder prices the last one
// can give to the articles without a price.
//
// Each check builds the work table TMP_AC in the company database and
// leaves in TestoSql the query that reads its result from there; the
// window, or the command line, then shows "Nessun errore riscontrato !!" or
// the rows. The table is dropped and built again inside one transaction,
// so another station, or a crash, sees the previous TMP_AC or the new one,
// never half of it; the rows counted are those this check built. A company
// database that another station holds is waited for, with the wait shown
// (model/AttesaDatabase.h), before a check, or the drop, gives up.
//
// A check that could not run (no database, a statement refused) says so in
// its result: it never passes for a clean database.
//
// Codes are compared through the storage rule for codes, except where
// the checks compare them exactly: the company codes of the participations
// and check 5's price-list codes, which it groups, matches to the headers
// and looks up on one key (trimmed at both ends, letter case counting).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kaldu::hostfiles {

inline constexpr const char* kNessunErrore = "Nessun errore riscontrato !!";

// The check of each option, in option order: its operation and the title of
// its result window. Check 5 shows check 4's title, as it always has.
struct Controllo {
    const char* operazione;
    const char* titolo;
};
inline constexpr std::array<Controllo, 7> kControlli{{
    {"ControlloAreeDiVendita", "Controllo Aree Di Vendita"},
    {"ControlloPrezziMancanti", "Controllo Prezzi Mancanti"},
    {"ControlloArticoloCollezione", "Controllo Articolo Collezione"},
    {"ControlloArticoliMancanti", "Controllo Articoli non Codificati"},
    {"ControlloRigheMancanti", "Controllo Testate Listini senza righe Dettaglio"},
    {"ControlloListiniMancanti", "Controllo Testate Listini senza righe Dettaglio"},
    {"ControlloArticoliNonAssociatiAListini", "Controllo articoli non associati a listini"},
}};

// The question of check 6 before the placeholder prices are written.
std::string DomandaPrezzoFittizio();

struct EsitoControllo {
    bool eseguito = false;   // TMP_AC built and its result read
    std::string errore;      // why not, when not
    std::int64_t righe = 0;  // rows of the result query
};

// The rows of a result query, every value as text ("" for Null).
struct RisultatoControllo {
    std::vector<std::string> colonne;
    std::vector<std::vector<std::string>> righe;
};

struct EsitoPrezziFittizi {
    bool riuscito = true;  // false: nothing was stored (errori says why)
    std::int64_t aggiunti = 0;
    std::int64_t rifiutati = 0;       // keys already priced, serials that are no number
    std::int64_t saltati = 0;         // serials priced (or gone) since the check listed them
    std::vector<std::string> errori;  // what kept the step from running, or a refusal's reason
};

// The company database of AziendaSelezionata, a Windows path.
std::string PercorsoDatabaseControlli();

// The statements of check `indice` (0 to 6): those that build TMP_AC (the
// first one takes `parametri`, the codes of check 2's collections, bound
// as ?1, ?2, ...) and the query of its result. `collezioni` are check 2's
// collections (CollezioniAziendaSelezionata). Error 5 for another number.
struct SqlControllo {
    std::vector<std::string> istruzioni;
    std::vector<std::string> parametri;
    std::string risultato;
};
SqlControllo IstruzioniControllo(int indice, const std::vector<std::string>& collezioni);

// Runs check `indice` (0 to 6) and sets TestoSql to its result query.
EsitoControllo EseguiControllo(int indice);

// The rows of the query in TestoSql, read from the company database.
RisultatoControllo LeggiRisultatoControllo();

// The collections of AziendaSelezionata in the current event: the
// participations whose company code, trimmed, equals it trimmed, their
// collection codes trimmed, in participation order, each once.
std::vector<std::string> CollezioniAziendaSelezionata();

// Adds a price "0,00" for each serial in each header of the company's
// collections (CollezioniAziendaSelezionata, compared as whole codes). All
// rows are written in one transaction, which waits for a database another
// station holds (model/AttesaDatabase.h). A serial that check 6 would no
// longer list, since it has a price now or no article, is skipped and
// counted; a key already present is refused and counted, the others are
// stored.
EsitoPrezziFittizi AssegnaPrezzoFittizio(const std::vector<std::string>& seriali);

// Drops TMP_AC; "" when done (or when there was nothing to drop), else why not.
std::string EliminaTabellaControlli();

}  // namespace kaldu::hostfiles

// The customer search: finds customers in table clienti of one company
// database, or of every company taking part in the active fair event, by
// the criteria the shell's search window fills. The result is read forward,
// its columns by name without regard to case.
//
// Each company database is read on a connection of its own, opened
// read-only; every criterion value is bound, and the caller's SqlFilter
// condition runs only on that read-only connection. A database locked by
// another process (a synchronisation) is waited for, up to two minutes with
// the wait shown (model/AttesaDatabase.h). The search over all
// companies opens DatabaseName first, as the one-company search does, so a
// name that opens no database fails it. A search that could not run (no
// database, a company missing from the list, a query the engine refuses)
// keeps its error in lastError(); a search that ran and found nobody has
// none.
//
// The rows are read from the databases as the result is walked, so a
// company database stays read-locked (other stations cannot commit to it)
// until its rows are read to their end or the result is closed. Callers
// walk the result to its end at once, as the list of customers found does,
// or close it.
#pragma once

#include "model/LastError.h"
#include "storage/Database.h"
#include "storage/Recordset.h"
#include "storage/Value.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kaldu::model {

// The rows a search found, read forward once through the storage layer's
// row sets: one set per company database, each already in the order of
// its names folded for case and accents, merged as they are read. Only the
// current row of each set is held, so memory does not grow with the rows
// found. Columns: serial, Codice, _, Ragione Sociale, Fatturato or Classe,
// Citta, Nazione, Indirizzo, azienda, codiceazienda, and Keyrag in a
// one-company search; names compare without regard to case.
class UnioneOrdinata {
public:
    // `insiemi` all have the same columns; `colonnaNome` is the column they
    // are ordered by (its text folded by ChiaveNome).
    UnioneOrdinata(std::vector<storage::Recordset> insiemi, std::string_view colonnaNome);

    bool eof() const noexcept { return testa_.empty(); }
    void moveNext();  // at EOF: 3021
    // Ends the walk: every set is closed and its database's read lock
    // released; the result is then at EOF.
    void close();

    int fieldCount() const noexcept;
    const std::string& fieldName(int i) const;
    int fieldIndex(std::string_view name) const;  // without regard to case; 3265 when absent
    const storage::Value& field(int i) const;     // 3021 at EOF
    const storage::Value& field(std::string_view name) const { return field(fieldIndex(name)); }

private:
    // A set's place in the merge: its current name, folded once per row.
    struct Testa {
        bool nullo = false;
        std::string chiave;
        std::size_t insieme = 0;
    };
    static bool dopo(const Testa& a, const Testa& b);
    void accoda(std::size_t insieme);

    std::vector<storage::Recordset> insiemi_;
    int colonnaNome_ = 0;
    std::vector<Testa> testa_;  // a heap: the set whose row comes first on top
};

// The order key of a customer name: letters without their case and their
// accents ("Àrte" sorts among the A names), other characters as they are.
std::string ChiaveNome(std::string_view nome);

class CSearchClient : public LastError {
public:
    // The company database (a Windows path) of a one-company search; a
    // search over all companies only needs it not to be empty.
    std::string DatabaseName;
    std::string mastro;          // column mastro equals it
    std::string SotConto;        // column cliente contains it
    std::string Keyrag;          // column keyrag contains it
    std::string RagioneSociale;  // the two name columns joined begin with it (Initial) or contain it
    std::string codiceIPOD;      // column CodiceIPOD equals it
    bool Initial = false;
    bool TutteAziende = false;
    std::string Linea;  // column cint equals it
    // A condition in the database's SQL, used when mastro is empty. It is
    // not a criterion by itself.
    std::string SqlFilter;

    // The customers of the last search that ran; none when it failed.
    std::shared_ptr<UnioneOrdinata> SearchResult;
    // The database opened from DatabaseName for the last search.
    std::shared_ptr<storage::Database> DatabaseRicerca;

    // True when at least one customer was found; SearchResult then stands
    // on the first. False when none was found or the search failed:
    // lastError() tells the two apart.
    bool SEARCH();

private:
    bool CostruisciSql();
};

}  // namespace kaldu::model

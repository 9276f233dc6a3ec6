// The customer search: finds customers in table clienti of one company
// database, or of every company taking part in the active fair event, by
// the criteria the shell's search window fills. The result is read forward,
// its columns by name without regard to case.
//
// Each company database is read on a connection of its own, opened
// read-only; every criterion value is bound, and the caller's SqlFilter
// condition runs only on that read-only connection. A search that could
// not run (no database, a company missing from the list, a query the
// engine refuses) keeps its error in lastError(); a search that ran and
// found nobody has none.
#pragma once

#include "model/LastError.h"
#include "storage/Value.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kaldu::model {

// The rows a search found, walked forward once. Columns: serial, Codice,
// _, Ragione Sociale, Fatturato or Classe, Citta, Nazione, Indirizzo,
// azienda, codiceazienda, and Keyrag in a one-company search.
class SearchResultSet {
public:
    SearchResultSet(std::vector<std::string> names, std::vector<std::vector<storage::Value>> rows);

    bool eof() const noexcept { return pos_ >= rows_.size(); }
    void moveNext();  // at EOF: 3021
    std::int64_t recordCount() const noexcept { return std::int64_t(rows_.size()); }

    int fieldCount() const noexcept { return int(names_.size()); }
    const std::string& fieldName(int i) const;
    int fieldIndex(std::string_view name) const;  // without regard to case; 3265 when absent
    const storage::Value& field(int i) const;     // 3021 at EOF
    const storage::Value& field(std::string_view name) const { return field(fieldIndex(name)); }

private:
    std::vector<std::string> names_;
    std::vector<std::vector<storage::Value>> rows_;
    std::size_t pos_ = 0;
};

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
    std::shared_ptr<SearchResultSet> SearchResult;

    // True when at least one customer was found; SearchResult then stands
    // on the first. False when none was found or the search failed:
    // lastError() tells the two apart.
    bool SEARCH();

private:
    bool CostruisciSql();
};

}  // namespace kaldu::model

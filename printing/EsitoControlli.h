// The rows of a check's result query, as the check-results windows list and
// print them: the statement the checks leave in TestoSql, run read-only on
// the company database (a statement that would write is refused by the
// connection, error 3027), every value as text (Null as ""), with the
// query's column names.
#pragma once

#include "printing/Pagina.h"

#include <filesystem>
#include <string>
#include <vector>

namespace kaldu::printing {

struct EsitoControlli {
    std::vector<std::string> colonne;
    std::vector<std::vector<std::string>> righe;

    // Runs `sql` read-only on `database`.
    static EsitoControlli leggi(const std::string& sql, const std::filesystem::path& database);
    // The company database of `codiceAzienda` ("...\AziendaNN\vorsep.mdb");
    // kaldu::Error when a rebuild of the company's environment was
    // interrupted (its files are in the backup).
    static std::filesystem::path databaseAzienda(const std::string& codiceAzienda);

    // The values of the 1-based column `colonna` of the rows `indici`
    // (0-based, in the order given); a column out of range is error 380.
    std::vector<std::string> valoriColonna(int colonna, const std::vector<std::size_t>& indici) const;
};

}  // namespace kaldu::printing

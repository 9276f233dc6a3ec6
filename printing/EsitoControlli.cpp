/*
 * Reads a whole query result into memory as text and hands out single columns of it. leggi copies
 * the column names and then the rows, so the result stays usable after its connection is gone.
 * databaseAzienda gives the path of a company's database, and valoriColonna works on the stored
 * rows alone.
 */
#include "printing/EsitoControlli.h"

#include "model/Azienda.h"
#include "model/SegnoRicostruzione.h"
#include "platform/Paths.h"
#include "printing/Errori.h"
#include "storage/Database.h"

namespace kaldu::printing {

EsitoControlli EsitoControlli::leggi(const std::string& sql, const std::filesystem::path& database) {
    auto db = storage::Database::open(database, storage::OpenOptions{.exclusive = false, .readOnly = true});
    EsitoControlli esito;
    auto rs = db->openQuery(sql);
    for (int i = 0; i < rs.fieldCount(); ++i)
        esito.colonne.push_back(rs.fieldName(i));
    for (; !rs.eof(); rs.moveNext()) {
        auto& riga = esito.righe.emplace_back();
        riga.reserve(esito.colonne.size());
        for (int i = 0; i < rs.fieldCount(); ++i)
            riga.push_back(rs.field(i).textOr(""));
    }
    return esito;
}

std::filesystem::path EsitoControlli::databaseAzienda(const std::string& codiceAzienda) {
    model::RifiutaSeRicostruzioneInterrotta(codiceAzienda);
    return platform::resolvePath(
        platform::joinWindowsPath(model::CartellaAzienda(codiceAzienda), "vorsep.mdb"));
}

std::vector<std::string> EsitoControlli::valoriColonna(int colonna,
                                                       const std::vector<std::size_t>& indici) const {
    if (colonna < 1 || std::size_t(colonna) > colonne.size())
        erroreColonnaMancante(colonna);
    std::vector<std::string> valori;
    valori.reserve(indici.size());
    // Column 1 is element 0 of a row. Only the row index is checked here, by at, which throws
    // std::out_of_range; leggi gives each row one value per column.
    for (std::size_t i : indici)
        valori.push_back(righe.at(i)[std::size_t(colonna) - 1]);
    return valori;
}

}  // namespace kaldu::printing

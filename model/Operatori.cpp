// Operators in table Operatori.
#include "model/Operatori.h"

#include "core/Vb.h"
#include "model/ConfigDb.h"
#include "platform/Error.h"
#include "storage/DatabaseCopy.h"
#include "storage/Templates.h"

#include <atomic>
#include <filesystem>
#include <unistd.h>

namespace kaldu::model {

namespace {
// Reads and changes operator rows, each call opening the configuration database for itself and
// closing it at the end. Record sets live in an inner block so that they are gone before
// db->close(). Codes are trimmed both when stored and when sought, so " 07 " finds "07". On a
// database without the table, AssicuraTabelleConfigurazione has to run before the other functions.
constexpr const char* kTabella = "Operatori";

// The columns written, as the template sizes them (3163 beyond).
void scriviRiga(storage::TableRecordset& rs, const std::string& codice, const std::string& nominativo) {
    rs.setField("Codice", codice);
    rs.setField("Nominativo", nominativo);
}
}  // namespace

std::vector<Operatore> LeggiOperatori() {
    auto db = openConfigDatabase();
    std::vector<Operatore> elenco;
    {
        auto rs = openKeyedTable(*db, kTabella);
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            elenco.push_back({rs.field("Codice").textOr(), rs.field("Nominativo").textOr()});
    }
    db->close();
    return elenco;
}

void AggiungiOperatore(const std::string& codice, const std::string& nominativo) {
    auto db = openConfigDatabase();
    {
        auto rs = openKeyedTable(*db, kTabella);
        // No seek comes first: a duplicate code is left for the table's key to refuse.
        rs.addNew();
        scriviRiga(rs, core::Trim(codice), core::Trim(nominativo));
        rs.update();
    }
    db->close();
}

void ModificaOperatore(const std::string& codice, const std::string& nominativo) {
    auto db = openConfigDatabase();
    {
        auto rs = openKeyedTable(*db, kTabella);
        rs.seek("=", {core::Trim(codice)});
        if (rs.noMatch())
            throw Error(3021, "No operator " + codice);
        rs.edit();
        // Only the name is written; the code, being the key, cannot be changed here.
        rs.setField("Nominativo", core::Trim(nominativo));
        rs.update();
    }
    db->close();
}

void EliminaOperatore(const std::string& codice) {
    auto db = openConfigDatabase();
    {
        auto rs = openKeyedTable(*db, kTabella);
        rs.seek("=", {core::Trim(codice)});
        // An unknown code is no error here, unlike in ModificaOperatore.
        if (!rs.noMatch())
            rs.del();
    }
    db->close();
}

std::vector<std::string> AssicuraTabelleConfigurazione() {
    auto db = openConfigDatabase();
    std::vector<std::string> fatte;
    if (db->tableExists(kTabella)) {
        db->close();
        return fatte;
    }
    // The template as this program builds it, in a private file that no
    // other process names.
    static std::atomic<int> serie{0};
    // The process id separates processes and the counter separates calls within one: process 4120
    // makes names ending in 4120-1.mdb, then 4120-2.mdb.
    const auto modello =
        std::filesystem::temp_directory_path() /
        ("kaldu-modello-" + std::to_string(::getpid()) + "-" + std::to_string(++serie) + ".mdb");
    // Success and failure both close the database and delete the temporary file; a failure is then
    // passed on to the caller.
    try {
        storage::CreateFromSchema("configurazione", modello);
        fatte = storage::addMissingTables(*db, modello);
    } catch (...) {
        db->close();
        std::filesystem::remove(modello);
        throw;
    }
    db->close();
    std::filesystem::remove(modello);
    return fatte;
}

}  // namespace kaldu::model

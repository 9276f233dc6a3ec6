// Opening the configuration database and its tables.
#include "model/ConfigDb.h"

#include "core/Globals.h"
#include "core/Vb.h"
#include "model/UnitaDiLavoro.h"
#include "platform/Paths.h"

#include <atomic>

namespace kaldu::model {

// Locates and opens the configuration database, and reads its fields through VB's number
// conversions. openConfigDatabase is the one way in: it hands back the running unit of work's
// connection or opens a new one. openConfigIntoCurrent keeps that result in the global
// DatabaseCorrente, which the two close functions then act on.
std::string configDatabasePath() {
    return core::G().PercorsoApplicazione + "\\Configurazione.mdb";
}

namespace {
std::atomic<std::int64_t> aperture{0};
}  // namespace

std::int64_t apertureConfigurazione() noexcept {
    return aperture.load();
}

std::shared_ptr<storage::Database> openConfigDatabase() {
    // The unit's connection is returned before the counter moves, so only openings tried here are
    // counted. The count rises before the open, so a failed attempt counts too.
    if (auto unita = UnitaDiLavoro::Connessione())
        return unita;
    ++aperture;
    return storage::Database::open(platform::resolvePath(configDatabasePath()));
}

std::shared_ptr<storage::Database> openConfigIntoCurrent() {
    auto db = openConfigDatabase();
    core::G().DatabaseCorrente = db;
    return db;
}

void closeCurrent() noexcept {
    if (auto& db = core::G().DatabaseCorrente)
        db->close();
}

void closeAndReleaseCurrent() noexcept {
    closeCurrent();
    core::G().DatabaseCorrente.reset();
}

storage::TableRecordset openKeyedTable(storage::Database& db, std::string_view table) {
    auto rs = db.openTable(table);
    rs.setIndex("PrimaryKey");
    return rs;
}

std::int32_t fieldLong(const storage::Value& v) {
    return core::CLng(static_cast<double>(v.toInt()));
}

std::int16_t fieldInteger(const storage::Value& v) {
    return core::CInt(static_cast<double>(v.toInt()));
}

}  // namespace kaldu::model

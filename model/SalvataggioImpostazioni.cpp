// The settings file put in place with the configuration database's commit.
#include "model/SalvataggioImpostazioni.h"

#include "model/AttesaDatabase.h"
#include "model/ConfigDb.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/ReplacementFile.h"
#include "platform/cp1252.h"
#include "storage/Database.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <unistd.h>
#include <vector>

namespace kaldu::model {

namespace {

namespace fs = std::filesystem;

constexpr const char* kTabella = "ImpostazioniInSospeso";

// The names of the new files of one settings file start so; the dot keeps
// them out of the folder listings the system makes.
std::string prefissoNuovo(const fs::path& file) {
    return "." + file.filename().string() + ".nuovo-";
}

// A name no other store, here or at another station, is using now.
std::string nomeNuovo(const fs::path& file) {
    static std::atomic<unsigned> serie{0};
    const auto adesso = std::chrono::system_clock::now().time_since_epoch();
    char host[64] = {};
    ::gethostname(host, sizeof host - 1);
    return prefissoNuovo(file) + host + "-" + std::to_string(::getpid()) + "-" +
           std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(adesso).count()) + "-" +
           std::to_string(++serie);
}

// Writes `byte` as a file of its own, whole and flushed, or throws.
void scriviFile(const fs::path& destinazione, const std::string& byte) {
    platform::ReplacementFile f(destinazione.parent_path());
    if (!f.opened() || !f.write(byte) || !f.commit(destinazione))
        throw Error(errnum::PathFileAccess,
                    "the settings file " + destinazione.string() + " could not be written");
}

storage::FileLock bloccoSenzaAttesa(const fs::path& file) {
    return storage::FileLock(file, storage::FileLock::Mode::Exclusive, false);
}

std::vector<fs::path> nuoviPresenti(const fs::path& file) {
    std::vector<fs::path> trovati;
    const std::string prefisso = prefissoNuovo(file);
    std::error_code ec;
    for (fs::directory_iterator it(file.parent_path(), ec), fine; !ec && it != fine; it.increment(ec))
        if (it->path().filename().string().rfind(prefisso, 0) == 0)
            trovati.push_back(it->path());
    return trovati;
}

// With the lock held, so that no store is between its commit and its
// rename: every new file there was left by a store that ended. One whose
// row the database holds committed, and the row's text (the file itself
// may not have reached the disk whole) becomes the settings file; the
// others never committed and go. True when the settings file was replaced.
bool sistemaNuovi(const fs::path& file) {
    const auto nuovi = nuoviPresenti(file);
    if (nuovi.empty())
        return false;
    auto db = openConfigDatabase();
    const bool tabella = db->tableExists(kTabella);
    bool sostituito = false;
    for (const auto& nuovo : nuovi) {
        std::optional<std::string> testo;
        if (tabella) {
            auto rs = db->openQuery(std::string("SELECT Testo FROM ") + kTabella + " WHERE File = ?",
                                    {storage::Value(nuovo.filename().string())});
            if (!rs.eof())
                testo = rs.field(0).textOr();
        }
        if (testo) {
            scriviFile(file, platform::utf8ToCp1252(*testo));
            sostituito = true;
        }
        std::error_code ec;
        fs::remove(nuovo, ec);
    }
    if (tabella)
        db->execute(std::string("DELETE FROM ") + kTabella);
    db->close();
    return sostituito;
}

}  // namespace

SalvataggioImpostazioni::SalvataggioImpostazioni(const std::string& nomeFile)
    : file_(platform::resolvePath(nomeFile)) {
    // Another station's store holds the lock until its file is in place:
    // waited for as a held database is, with the wait shown.
    AttendiDatabaseLibero("Salvataggio impostazioni", [&] {
        blocco_ = bloccoSenzaAttesa(file_);
        // A store killed after its commit left the file behind the
        // database: put in place first, so that this store starts from the
        // committed side whatever becomes of it.
        sistemaNuovi(file_);
    });
}

SalvataggioImpostazioni::~SalvataggioImpostazioni() {
    if (!nuovo_.empty() && !concluso_) {
        std::error_code ec;
        fs::remove(nuovo_, ec);
    }
}

void SalvataggioImpostazioni::Prepara(const std::string& testo, storage::Database& db) {
    const fs::path nuovo = file_.parent_path() / nomeNuovo(file_);
    nuovo_ = nuovo;
    scriviFile(nuovo, platform::utf8ToCp1252(testo));
    db.execute(std::string("CREATE TABLE IF NOT EXISTS ") + kTabella +
               " (File TEXT(255) COLLATE NOCASE PRIMARY KEY, Testo TEXT)");
    db.execute(std::string("INSERT OR REPLACE INTO ") + kTabella + " (File, Testo) VALUES (?, ?)",
               {storage::Value(nuovo.filename().string()), storage::Value(testo)});
}

bool SalvataggioImpostazioni::Concludi() {
    if (nuovo_.empty())
        return false;
    // The unit has committed: from here the new file is the settings
    // file's committed side, kept for the next start-up if it cannot be
    // put in place now.
    concluso_ = true;
    std::error_code ec;
    fs::rename(nuovo_, file_, ec);
    if (ec)
        return false;
    // The row has done its work; one left by a failure here is only
    // cleared by a later start-up that settles a new file.
    try {
        auto db = openConfigDatabase();
        db->execute(std::string("DELETE FROM ") + kTabella + " WHERE File = ?",
                    {storage::Value(nuovo_.filename().string())});
        db->close();
    } catch (const Error&) {
    }
    return true;
}

bool ConcludiImpostazioniInSospeso(const std::string& nomeFile) {
    const fs::path file = platform::resolvePath(nomeFile);
    if (nuoviPresenti(file).empty())
        return false;
    storage::FileLock blocco;
    try {
        blocco = bloccoSenzaAttesa(file);
    } catch (const Error&) {
        return false;  // a store is under way: it settles what it finds first
    }
    return sistemaNuovi(file);
}

}  // namespace kaldu::model

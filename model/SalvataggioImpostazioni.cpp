// The settings file put in place with the configuration database's commit.
#include "model/SalvataggioImpostazioni.h"

#include "core/FileINI.h"
#include "model/AttesaDatabase.h"
#include "model/ConfigDb.h"
#include "model/UnitaDiLavoro.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/ReplacementFile.h"
#include "platform/TextCase.h"
#include "storage/Database.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <unistd.h>
#include <vector>

namespace kaldu::model {

namespace {

namespace fs = std::filesystem;

constexpr const char* kTabella = "ImpostazioniInSospeso";
constexpr const char* kColonnaPrima = "Prima";

// The names of the marks of one settings file start so; the dot keeps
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

// Puts the settings file in place with `byte`, whole and on disk (folder
// included), or throws with the reason.
void scriviFile(const fs::path& file, const std::string& byte) {
    std::string perche;
    if (!platform::replaceFile(file, byte, &perche))
        throw Error(errnum::PathFileAccess, perche);
}

// Writes the mark `nuovo` beside the settings file `file`, whole and on
// disk; its temporary file is one of the settings file's own, so that the
// next store removes it when a kill left it.
void scriviNuovo(const fs::path& file, const fs::path& nuovo, const std::string& byte) {
    platform::ReplacementFile f(nuovo.parent_path(), platform::replacementPrefix(file));
    if (!f.opened() || !f.write(byte) || !f.commit(nuovo))
        throw Error(errnum::PathFileAccess,
                    "the settings file's mark " + nuovo.string() + " could not be written");
}

// The settings file as it is now (empty when there is none), or an error
// when it is there but cannot be read.
platform::IniDocument leggiFile(const fs::path& file) {
    auto documento = platform::IniDocument::loadOrNew(file);
    if (!documento)
        throw Error(errnum::PathFileAccess, "the settings file " + file.string() + " could not be read");
    return std::move(*documento);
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

bool haPrima(storage::Database& db) {
    const auto campi = db.fieldNames(kTabella);
    return std::any_of(campi.begin(), campi.end(),
                       [](const std::string& c) { return platform::equalsNoCase(c, kColonnaPrima); });
}

// With the lock held, so that no store is between its row and the removal
// of its mark: every mark there was left by a store that ended. The rows
// of those whose unit committed are set into the file in commit order (see
// the header); a row whose mark is gone is already in the file. True when
// the settings file was written.
bool sistemaNuovi(const fs::path& file) {
    const auto nuovi = nuoviPresenti(file);
    if (nuovi.empty())
        return false;
    const auto haMarca = [&](const std::string& nome) {
        return std::any_of(nuovi.begin(), nuovi.end(),
                           [&](const fs::path& n) { return n.filename().string() == nome; });
    };
    auto db = openConfigDatabase();
    bool scritto = false;
    if (db->tableExists(kTabella)) {
        const std::string colonne = haPrima(*db) ? "File, Testo, Prima" : "File, Testo, NULL";
        auto documento = leggiFile(file);
        bool cambiato = false;
        auto rs = db->openQuery("SELECT " + colonne + " FROM " + kTabella + " ORDER BY rowid");
        for (; !rs.eof(); rs.moveNext()) {
            if (!haMarca(rs.field(0).textOr()))
                continue;
            const auto dopo = platform::IniDocument::parse(rs.field(1).textOr());
            if (rs.field(2).isNull())
                cambiato |= documento.applyChanges(platform::IniDocument{}, dopo, false);
            else
                cambiato |=
                    documento.applyChanges(platform::IniDocument::parse(rs.field(2).textOr()), dopo, true);
        }
        rs.close();
        if (cambiato) {
            scriviFile(file, documento.bytes());
            scritto = true;
        }
        db->execute(std::string("DELETE FROM ") + kTabella);
    }
    db->close();
    for (const auto& nuovo : nuovi) {
        std::error_code ec;
        fs::remove(nuovo, ec);
    }
    return scritto;
}

}  // namespace

SalvataggioImpostazioni::SalvataggioImpostazioni(const std::string& nomeFile)
    : nome_(platform::resolvePath(nomeFile)) {
    const fs::path impostazioni = platform::resolvePath(nomeFile);
    const auto prendi = [&](core::ImpostazioniBloccate b) {
        file_ = std::move(b.file);
        blocco_ = std::move(b.blocco);
    };
    // Inside a unit of work the configuration database is this process's
    // already: the lock is only tried, and when another writer of the file
    // holds it the unit fails (3045) and its caller tries it again after a
    // pause in which this process holds neither.
    if (UnitaDiLavoro::Connessione()) {
        prendi(core::ProvaBloccoImpostazioni(impostazioni));
        sistemaNuovi(file_);
        return;
    }
    // The settling may meet the configuration database held by another
    // process: waited for as every write does, and this store's lock let go
    // as soon as a try fails, so that every other writer of the settings
    // file gets its turn during the pause.
    AttendiDatabaseLibero("Salvataggio impostazioni", [&] {
        prendi(core::BloccoImpostazioni(impostazioni));
        try {
            // What an earlier store left waiting is set first, so that this
            // store starts from it and a later save always wins.
            sistemaNuovi(file_);
        } catch (...) {
            blocco_.release();
            throw;
        }
    });
}

SalvataggioImpostazioni::~SalvataggioImpostazioni() {
    if (!nuovo_.empty() && !concluso_) {
        std::error_code ec;
        fs::remove(nuovo_, ec);
    }
}

void SalvataggioImpostazioni::Prepara(core::FileINI& ini, storage::Database& db) {
    ini_ = &ini;
    platform::IniDocument prima = leggiFile(file_);
    platform::IniDocument dopo = prima;
    const bool daScrivere = ini.Unisci(dopo);
    if (const std::string rifiutati = ini.ValoriRifiutati(); !rifiutati.empty())
        throw Error(errnum::PathFileAccess, rifiutati);
    if (!daScrivere)
        return;  // nothing to write: no mark, no row
    // A file that the replacement after the commit would refuse is refused
    // now, while the unit can still be undone: a waiting text that no later
    // store or start-up could put in place is never committed. The one rule
    // of every file put in place says so (a read-only file, a folder, a link
    // that leads nowhere); the folder is proved writable by the mark. It is
    // asked of the file as the application names it: the lock has followed
    // the link already, and a link whose file went missing would leave it
    // a new file to make, where the link points.
    platform::replacementTarget(nome_);
    const fs::path nuovo = file_.parent_path() / nomeNuovo(file_);
    scriviNuovo(file_, nuovo, dopo.bytes());
    nuovo_ = nuovo;
    db.execute(std::string("CREATE TABLE IF NOT EXISTS ") + kTabella +
               " (File TEXT(255) COLLATE NOCASE PRIMARY KEY, Testo TEXT, Prima TEXT)");
    if (!haPrima(db))
        db.addColumn(kTabella, kColonnaPrima, "TEXT");
    // With the lock held and the marks settled, a row still there lost its
    // mark before marks outlived their rows: its keys are in the file.
    db.execute(std::string("DELETE FROM ") + kTabella);
    db.execute(std::string("INSERT OR REPLACE INTO ") + kTabella + " (File, Testo, Prima) VALUES (?, ?, ?)",
               {storage::Value(nuovo.filename().string()), storage::Value(dopo.text()),
                storage::Value(prima.text())});
    prima_ = std::move(prima);
    dopo_ = std::move(dopo);
}

bool SalvataggioImpostazioni::Concludi() {
    if (nuovo_.empty())
        return true;  // no key to write
    // The unit has committed: from here the mark and its row are the
    // settings' committed side, kept for the next store or start-up when
    // the file cannot be written now.
    concluso_ = true;
    auto documento = platform::IniDocument::loadOrNew(file_);
    if (!documento)
        return false;
    if (documento->applyChanges(*prima_, *dopo_, false) && !documento->save(file_))
        return false;
    if (ini_)
        ini_->Scritto();
    // The row has done its work; when it cannot be deleted now, the mark
    // stays with it and the next store or start-up deletes it.
    try {
        auto db = openConfigDatabase();
        db->execute(std::string("DELETE FROM ") + kTabella + " WHERE File = ?",
                    {storage::Value(nuovo_.filename().string())});
        db->close();
    } catch (const Error&) {
        return true;
    }
    std::error_code ec;
    fs::remove(nuovo_, ec);
    return true;
}

bool ConcludiImpostazioniInSospeso(const std::string& nomeFile) {
    const fs::path impostazioni = platform::resolvePath(nomeFile);
    if (nuoviPresenti(core::PercorsoImpostazioni(impostazioni)).empty())
        return false;
    core::ImpostazioniBloccate bloccate;
    try {
        bloccate = core::ProvaBloccoImpostazioni(impostazioni);
    } catch (const Error& e) {
        if (!errnum::isHeldByAnother(e.number()))
            throw;
        return false;  // a store is under way: it settles what it finds first
    }
    try {
        return sistemaNuovi(bloccate.file);
    } catch (const Error& e) {
        throw Error(e.number(), "the settings saved earlier are still waiting to be written to " +
                                    bloccate.file.string() + ": " + e.what());
    }
}

}  // namespace kaldu::model

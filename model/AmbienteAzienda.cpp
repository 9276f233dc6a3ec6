// The company environment: a company's database vorsep.mdb kept as a
// replica of its warehouse database, the exchanges between the two, and the
// rebuild of every company's environment by the application object.
//
// The rebuild never destroys what it replaces: the files of the company
// folders are moved to a dated backup folder of the data folder (each one
// only once an exclusive lock proves nobody has it open), the folders of
// earlier events stay where they are, and each new replica takes its
// place only when complete. Companies share one orders folder only when
// they name the same, non-empty, warehouse database.
#include "core/Globals.h"
#include "core/OnError.h"
#include "core/Vb.h"
#include "model/Azienda.h"
#include "model/CKALDU.h"
#include "model/Replicas.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/TextCase.h"
#include "storage/Database.h"
#include "storage/FileLock.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

namespace kaldu::model {

namespace {

constexpr const char* kReplica = "vorsep.mdb";
constexpr const char* kCopie = "CopieAmbiente";  // backup folder of the data folder

// The tables a company database replicates, in the order they are listed.
// The fair orders are the tables the order registration writes.
constexpr const char* kTabelleReplicate[] = {
    "Articoli",
    "Agenti",
    "Articoli_in_listino",
    "Clienti",
    "CodiciCosto",
    "Collezioni",
    "Colori",
    "ColoriAlfanumerici",
    "Composizioni",
    "Pagamenti",
    "Rese",
    "Spedizionieri",
    "Testata_listini",
    "TestateOrdiniFiera",
    "RigheOrdiniFiera",
};

// Makes a folder; one that exists (also made meanwhile elsewhere) is no error.
void creaCartella(const std::string& cartella) {
    if (platform::FolderExists(cartella))
        return;
    try {
        platform::MkDir(cartella);
    } catch (const Error&) {
        if (!platform::FolderExists(cartella))
            throw;
    }
}

std::string righe(const storage::SyncReport& r) {
    return std::to_string(r.inserted) + " inserted, " + std::to_string(r.updated) + " updated, " +
           std::to_string(r.deleted) + " deleted";
}

// A new folder for this rebuild's backup, named for the date and time
// (<data folder>\CopieAmbiente\yyyymmdd-hhmmss), with a suffix when that
// name is taken.
std::string nuovaCopia() {
    const std::string base = platform::joinWindowsPath(core::G().PercorsoApplicazione, kCopie);
    creaCartella(base);
    const platform::LocalDateTime t = platform::currentClock().now();
    char nome[32];
    std::snprintf(nome, sizeof nome, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    // MkDir refuses a name that exists, also one made meanwhile by another
    // station: the next suffix is tried.
    for (int n = 1;; ++n) {
        const std::string cartella = platform::joinWindowsPath(
            base, n == 1 ? std::string(nome) : std::string(nome) + "-" + std::to_string(n));
        try {
            platform::MkDir(cartella);
            return cartella;
        } catch (const Error& e) {
            if (e.number() != errnum::PathFileAccess || n >= 100)
                throw;
        }
    }
}

bool nascosto(const std::string& nome) {
    return !nome.empty() && nome.front() == '.';
}

bool fileDiBlocco(const std::string& nome) {
    return nome.size() > 4 && platform::equalsNoCase(nome.substr(nome.size() - 4), ".lck");
}

// A file moved to the backup: where it was and where it is.
struct Spostamento {
    std::string origine;
    std::string destinazione;
};

// Moves the plain files of `cartella` into `copia`\<its name>; subfolders,
// hidden files and lock files stay. Each step may fail on its own; the
// files moved are listed in `spostati`.
void spostaFile(const std::string& cartella, const std::string& nome, const std::string& copia,
                core::SkipOnError& passi, std::vector<Spostamento>& spostati) {
    const std::string destinazione = platform::joinWindowsPath(copia, nome);
    for (const auto& file : platform::Dir(cartella + "\\")) {
        if (nascosto(file) || fileDiBlocco(file))
            continue;
        passi.step([&] {
            const std::string origine = platform::joinWindowsPath(cartella, file);
            // A database somebody has open is not taken from under them.
            const auto percorso = platform::resolvePath(origine);
            const auto blocco = storage::FileLock::lockFileFor(percorso);
            std::error_code ec;
            const bool bloccoNuovo = !std::filesystem::exists(blocco, ec);
            storage::FileLock nessunAltro(percorso, storage::FileLock::Mode::Exclusive, false);
            creaCartella(destinazione);
            const std::string arrivo = platform::joinWindowsPath(destinazione, file);
            platform::Name(origine, arrivo);
            spostati.push_back({origine, arrivo});
            // A lock file that only this move made goes with it; the others
            // stay, as every lock file does.
            if (bloccoNuovo)
                std::filesystem::remove(blocco, ec);
        });
    }
}

// Puts the files of a company that got no replica back where they were
// (the folder is made again when the move emptied it away). A file whose
// place has meanwhile been taken stays in the backup. True when every file
// is back.
bool rimettiFile(const std::string& cartella, const std::vector<Spostamento>& spostati) {
    core::SkipOnError passi;
    passi.step([&] { creaCartella(cartella); });
    bool tutti = !passi.failed();
    for (const auto& s : spostati) {
        if (platform::FileExists(s.origine)) {
            tutti = false;
            continue;
        }
        tutti = passi.step([&] { platform::Name(s.destinazione, s.origine); }) && tutti;
    }
    return tutti;
}

// Whether a company's master can give a replica: it is named, exists and
// opens as a database. Checked before any file of the company is moved.
std::optional<Error> verificaMaster(const std::string& master) {
    if (core::Trim(master).empty())
        return Error(errnum::CannotFindFile, "the company names no warehouse database");
    try {
        const auto percorso = platform::resolvePath(master);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(percorso, ec))
            return Error(errnum::CannotFindFile, "warehouse database " + master + " not found");
        auto db = storage::Database::open(percorso, {.readOnly = true});
        db->openQuery("SELECT COUNT(*) FROM sqlite_master");
        return std::nullopt;
    } catch (const Error& e) {
        return Error(e.number(), "warehouse database " + master + ": " + e.what());
    }
}

// One exchange between a company's replica and its master: makes the
// company folder when missing, runs the synchronisation and says what it did.
std::string scambia(const Azienda& azienda, void (Replicas::*sincronizza)(), const char* fatto,
                    const char* nonFatto, core::SkipOnError& passi) {
    passi.step([&] { creaCartella(azienda.GetPath()); });
    Replicas replica;
    replica.DatabaseName = azienda.PathDataWareHouse;
    replica.ReplicaName = platform::joinWindowsPath(azienda.GetPath(), kReplica);
    if (!passi.step([&] { (replica.*sincronizza)(); }))
        return nonFatto;
    return fatto + azienda.PathDataWareHouse + ": " + righe(replica.Sincronizzati());
}

}  // namespace

void Azienda::ImportaDati() {
    core::SkipOnError passi;
    esitoAmbiente_ =
        scambia(*this, &Replicas::SynchronizeFromMaster, "imported from ", "not imported", passi);
    keepError(passi);
}

void Azienda::EsportaDati() {
    core::SkipOnError passi;
    esitoAmbiente_ = scambia(*this, &Replicas::SynchronizeFromReplica, "exported to ", "not exported", passi);
    keepError(passi);
}

void Azienda::CreaAmbiente() {
    core::SkipOnError passi;
    passi.step([&] { creaCartella(GetPath()); });
    Replicas replica;
    replica.DatabaseName = PathDataWareHouse;
    replica.ReplicaName = platform::joinWindowsPath(GetPath(), kReplica);
    for (const char* tabella : kTabelleReplicate)
        replica.DBDocuments()->Add(tabella, "");
    replica.MakeReplica();
    if (replica.lastError()) {
        esitoAmbiente_ = "replica not made";
        keepError(replica.lastError());
        return;
    }
    esitoAmbiente_ = "replica " + replica.ReplicaName + " made from " + PathDataWareHouse;
    keepError(passi);
}

namespace {

// Runs `operazione` on each company in list order, showing each.
template <class F>
void ogniAzienda(const std::vector<Aziende::Pointer>& elenco, ProgressoAziende* progresso, F&& operazione) {
    int numero = 0;
    for (const auto& azienda : elenco) {
        if (progresso)
            progresso->azienda(azienda->Azienda, ++numero, int(elenco.size()));
        operazione(azienda);
    }
    if (progresso)
        progresso->fine();
}

}  // namespace

void CKALDU::ImportaDati(ProgressoAziende* progresso) {
    if (!aziende_)
        return;
    ogniAzienda(aziende_->NewEnum(), progresso, [](const Aziende::Pointer& a) { a->ImportaDati(); });
}

void CKALDU::EsportaDati(ProgressoAziende* progresso) {
    if (!aziende_)
        return;
    ogniAzienda(aziende_->NewEnum(), progresso, [](const Aziende::Pointer& a) { a->EsportaDati(); });
}

void CKALDU::CreaAmbiente(ProgressoAziende* progresso) {
    const std::string dati = core::G().PercorsoApplicazione;
    copiaAmbiente_.clear();

    // The masters are checked before anything is moved: a company whose
    // master cannot give a replica keeps the files it has.
    std::vector<Aziende::Pointer> elenco;
    std::vector<std::pair<Aziende::Pointer, Error>> senzaMaster;
    if (aziende_)
        elenco = aziende_->NewEnum();
    for (const auto& azienda : elenco)
        if (auto errore = verificaMaster(azienda->PathDataWareHouse))
            senzaMaster.emplace_back(azienda, std::move(*errore));
    const auto tenuta = [&](const std::string& cartella) {
        return std::any_of(senzaMaster.begin(), senzaMaster.end(), [&](const auto& s) {
            return platform::equalsNoCase(s.first->GetPath(), cartella);
        });
    };

    struct CartellaSpostata {
        std::string cartella;  // the company folder
        std::string copia;     // where its files went
        std::vector<Spostamento> file;
    };
    std::string copia;
    std::vector<CartellaSpostata> spostate;
    {
        core::SkipOnError passi;
        std::vector<std::string> cartelle;
        // "Azienda*." : names that begin with Azienda and have no extension.
        passi.step([&] {
            for (const auto& nome : platform::SubFolders(dati))
                if (platform::equalsNoCase(std::string_view(nome).substr(0, 7), "Azienda") &&
                    nome.find('.') == std::string::npos && !tenuta(platform::joinWindowsPath(dati, nome)))
                    cartelle.push_back(nome);
        });
        if (!cartelle.empty())
            passi.step([&] { copia = nuovaCopia(); });
        for (const auto& nome : cartelle) {
            if (copia.empty())
                break;  // nowhere to keep the files: nothing is moved
            const std::string cartella = platform::joinWindowsPath(dati, nome);
            spostate.push_back({cartella, platform::joinWindowsPath(copia, nome), {}});
            spostaFile(cartella, nome, copia, passi, spostate.back().file);
            passi.step([&] { platform::RmDir(cartella); });  // only an emptied folder goes
        }
        copiaAmbiente_ = copia;
    }

    // A company that gets no replica gets its files back, and says where
    // they are.
    const auto senzaReplica = [&](model::Azienda& azienda) {
        azienda.esitoAmbiente_ = "replica not made, the company's files left in " + azienda.GetPath();
        for (const auto& s : spostate)
            if (!s.file.empty() && platform::equalsNoCase(s.cartella, azienda.GetPath()))
                azienda.esitoAmbiente_ =
                    rimettiFile(s.cartella, s.file)
                        ? "replica not made, the company's files put back from " + s.copia
                        : "replica not made, the company's files kept in " + s.copia;
    };
    if (aziende_) {
        std::vector<Aziende::Pointer> locale;
        for (const auto& azienda : elenco) {
            if (azienda->DBRaccoltaOrdini.empty()) {
                azienda->DBRaccoltaOrdini = azienda->GetPath();
                // Companies without a warehouse database share no master.
                if (!azienda->PathDataWareHouse.empty())
                    for (const auto& altra : elenco)
                        if (platform::equalsNoCase(altra->PathDataWareHouse, azienda->PathDataWareHouse))
                            altra->DBRaccoltaOrdini = azienda->DBRaccoltaOrdini;
            }
            locale.push_back(azienda);
        }
        aziende_->Clear();
        std::size_t fatte = 0;
        try {
            for (; fatte < locale.size(); ++fatte) {
                auto& azienda = *locale[fatte];
                if (progresso)
                    progresso->azienda(azienda.Azienda, int(fatte) + 1, int(locale.size()));
                aziende_->Add(locale[fatte]);
                const auto senza = std::find_if(senzaMaster.begin(), senzaMaster.end(),
                                                [&](const auto& s) { return s.first == locale[fatte]; });
                if (senza != senzaMaster.end()) {
                    senzaReplica(azienda);
                    azienda.keepError(senza->second);
                    continue;
                }
                azienda.CreaAmbiente();
                if (azienda.lastError())
                    senzaReplica(azienda);
            }
            if (progresso)
                progresso->fine();
        } catch (const Error& e) {
            // The companies not reached get no replica: their files go
            // back, and each says why.
            for (; fatte < locale.size(); ++fatte) {
                senzaReplica(*locale[fatte]);
                locale[fatte]->keepError(
                    Error(e.number(), std::string("the rebuild stopped before this company: ") + e.what()));
            }
            throw;
        }
    }

    // A backup folder that keeps nothing is not kept.
    if (copia.empty())
        return;
    const auto vuota = [](const std::string& cartella) {
        return platform::Dir(cartella + "\\").empty() && platform::SubFolders(cartella).empty();
    };
    core::SkipOnError passi;
    for (const auto& s : spostate)
        if (platform::FolderExists(s.copia) && vuota(s.copia))
            passi.step([&] { platform::RmDir(s.copia); });
    if (vuota(copia) && passi.step([&] { platform::RmDir(copia); }))
        copiaAmbiente_.clear();
}

}  // namespace kaldu::model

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
#include "model/Azienda.h"
#include "model/CKALDU.h"
#include "model/Replicas.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/TextCase.h"
#include "storage/FileLock.h"

#include <cstdio>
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

// Moves the plain files of `cartella` into `copia`\<its name>; subfolders,
// hidden files and lock files stay. Each step may fail on its own.
void spostaFile(const std::string& cartella, const std::string& nome, const std::string& copia,
                core::SkipOnError& passi) {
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
            platform::Name(origine, platform::joinWindowsPath(destinazione, file));
            // A lock file that only this move made goes with it; the others
            // stay, as every lock file does.
            if (bloccoNuovo)
                std::filesystem::remove(blocco, ec);
        });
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
    {
        core::SkipOnError passi;
        std::vector<std::string> cartelle;
        // "Azienda*." : names that begin with Azienda and have no extension.
        passi.step([&] {
            for (const auto& nome : platform::SubFolders(dati))
                if (platform::equalsNoCase(std::string_view(nome).substr(0, 7), "Azienda") &&
                    nome.find('.') == std::string::npos)
                    cartelle.push_back(nome);
        });
        std::string copia;
        if (!cartelle.empty())
            passi.step([&] { copia = nuovaCopia(); });
        for (const auto& nome : cartelle) {
            if (copia.empty())
                break;  // nowhere to keep the files: nothing is moved
            const std::string cartella = platform::joinWindowsPath(dati, nome);
            spostaFile(cartella, nome, copia, passi);
            passi.step([&] { platform::RmDir(cartella); });  // only an emptied folder goes
        }
        // A backup folder that received nothing is not kept.
        if (!copia.empty() && platform::Dir(copia + "\\").empty() && platform::SubFolders(copia).empty())
            passi.step([&] {
                platform::RmDir(copia);
                copia.clear();
            });
        copiaAmbiente_ = copia;
    }

    if (!aziende_)
        return;
    const auto elenco = aziende_->NewEnum();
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
    // Each company is written back just before its replica is made.
    ogniAzienda(locale, progresso, [this](const Aziende::Pointer& azienda) {
        aziende_->Add(azienda);
        azienda->CreaAmbiente();
    });
}

}  // namespace kaldu::model

// The company environment: a company's database vorsep.mdb kept as a
// replica of its warehouse database, the exchanges between the two, and the
// rebuild of every company's environment by the application object.
//
// The rebuild never destroys what it replaces: the files of the company
// folders are moved to a dated backup folder of the data folder (each
// database only once settled through SQLite under its locks, its hot
// journal rolled back in place, waiting for a holder as every writer does;
// a journal is never moved on its own), the folders of earlier events stay
// where they are, and each new replica takes its place only when complete.
// A company whose files could not all be moved (no backup folder, a holder
// that does not let go) gets them back and no replica, and says why; a file
// that went away meanwhile is no failure. From the first file moved until
// its new replica is in place, a company folder carries the rebuild mark
// (model/SegnoRicostruzione.h). Companies share one orders folder only when
// they name the same, non-empty, warehouse database.
#include "core/Globals.h"
#include "core/OnError.h"
#include "core/Vb.h"
#include "model/AttesaDatabase.h"
#include "model/Azienda.h"
#include "model/CKALDU.h"
#include "model/Replicas.h"
#include "model/SegnoRicostruzione.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/ReplacementFile.h"
#include "platform/TextCase.h"
#include "storage/Database.h"
#include "storage/FileLock.h"
#include "storage/SuperJournal.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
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

// Why the entry `cartella` is no folder to work in, when something else
// stands under its name: a link to nothing (a share not mounted), a link to
// a file, a file. Empty when nothing is there.
std::string nonCartella(const std::string& cartella) {
    std::error_code ec;
    const auto percorso = platform::resolvePath(cartella);
    const auto stato = std::filesystem::symlink_status(percorso, ec);
    if (std::filesystem::is_symlink(stato)) {
        const std::string meta = std::filesystem::read_symlink(percorso, ec).string();
        return cartella + " is a link to " + meta +
               (std::filesystem::exists(percorso, ec) ? ", which is not a folder" : ", which does not exist");
    }
    if (std::filesystem::exists(stato))
        return cartella + " is a file, not a folder";
    return {};
}

// Makes a folder; one that exists (also made meanwhile elsewhere) is no
// error. Something else under its name is refused with what it is.
void creaCartella(const std::string& cartella) {
    if (platform::FolderExists(cartella))
        return;
    try {
        platform::MkDir(cartella);
    } catch (const Error& e) {
        if (platform::FolderExists(cartella))
            return;
        const std::string perche = nonCartella(cartella);
        if (perche.empty())
            throw;
        throw Error(e.number(), perche);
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

bool finisceCon(const std::string& nome, std::string_view fine) {
    return nome.size() > fine.size() && platform::equalsNoCase(nome.substr(nome.size() - fine.size()), fine);
}

bool fileDiBlocco(const std::string& nome) {
    return finisceCon(nome, ".lck");
}

// A database's journal (or write-ahead log): part of its database, settled
// with it, never a file of its own. One whose database is not there
// belongs to nothing it could be applied to, and stays.
bool giornale(const std::string& nome) {
    return finisceCon(nome, "-journal") || finisceCon(nome, "-wal") || finisceCon(nome, "-shm");
}

// A file moved to the backup: where it was and where it is.
struct Spostamento {
    std::string origine;
    std::string destinazione;
};

// The files of `cartella` a rebuild moves: the plain ones; subfolders,
// hidden files (the marks), lock files, journals and super-journals stay.
// A super-journal is never copied: one still in use belongs where its
// database's journal names it, an orphaned one is removed before the move.
std::vector<std::string> fileDaSpostare(const std::string& cartella) {
    std::vector<std::string> elenco;
    for (const auto& file : platform::Dir(cartella + "\\"))
        if (!nascosto(file) && !fileDiBlocco(file) && !giornale(file) && !storage::isSuperJournalName(file))
            elenco.push_back(file);
    return elenco;
}

// Moves `file` of `cartella` into `destinazione`, listing each one moved in
// `spostati`; kaldu::Error, with the reason, at the first that cannot be
// moved. Each goes settled and held (storage::withSettledFile): a file
// another process has open is waited for, as every writer waits for a held
// database, up to two minutes; it is never taken from under its holder, and
// never left behind while the others go. A file that went away meanwhile
// (a transient file of another road) is passed over.
void spostaFile(const std::string& cartella, const std::vector<std::string>& file,
                const std::string& destinazione, std::vector<Spostamento>& spostati) {
    for (const auto& nome : file) {
        const std::string origine = platform::joinWindowsPath(cartella, nome);
        const std::string arrivo = platform::joinWindowsPath(destinazione, nome);
        try {
            const auto percorso = platform::resolvePath(origine);
            AttendiDatabaseLibero("CreaAmbiente " + origine, [&] {
                storage::withSettledFile(percorso, [&] {
                    creaCartella(destinazione);
                    platform::Name(origine, arrivo);
                    spostati.push_back({origine, arrivo});
                    // The move lasts before the file is let go: both
                    // folders flushed.
                    const auto arrivoHost = platform::resolvePath(arrivo);
                    if (!platform::syncFolder(arrivoHost.parent_path()) ||
                        !platform::syncFolder(percorso.parent_path()))
                        throw Error(errnum::PathFileAccess, "the move could not be flushed to disk: " +
                                                                std::string(std::strerror(errno)));
                });
            });
        } catch (const Error& e) {
            throw Error(e.number(), origine + " could not be moved to the backup: " + e.what());
        }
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

// One rebuild of the data folder at a time, that of every company or of
// one: another one would find the files this one is moving gone, and take
// over (and end) its marks. A running one is waited for, as every writer
// waits; kaldu::Error 3045 when it does not end in time. Taken once per
// process: the rebuild of every company holds it for each company's own.
class UnaRicostruzione {
public:
    UnaRicostruzione() {
        if (inCorso_++ > 0)
            return;
        try {
            AttendiDatabaseLibero("CreaAmbiente", [&] {
                blocco_ = storage::FileLock(
                    platform::resolvePath(platform::joinWindowsPath(core::G().PercorsoApplicazione, kCopie)),
                    storage::FileLock::Mode::Exclusive, false);
            });
        } catch (...) {
            --inCorso_;
            throw;
        }
    }
    ~UnaRicostruzione() { --inCorso_; }
    UnaRicostruzione(const UnaRicostruzione&) = delete;
    UnaRicostruzione& operator=(const UnaRicostruzione&) = delete;

private:
    static inline int inCorso_ = 0;
    storage::FileLock blocco_;
};

// One exchange between a company's replica and its master: makes the
// company folder when missing, runs the synchronisation and says what it did.
std::string scambia(const Azienda& azienda, void (Replicas::*sincronizza)(), const char* fatto,
                    const char* nonFatto, core::SkipOnError& passi) {
    // A company whose rebuild was interrupted has its database in the
    // backup: there is nothing here to exchange with.
    if (!passi.step([&] { RifiutaSeRicostruzioneInterrotta(azienda.Azienda); }))
        return nonFatto;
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

    // A replica that is still there (the rebuild of this company alone) goes
    // to a backup folder first, as the rebuild of every company moves it:
    // the orders taken in it are never replaced without a copy. The folder
    // is marked meanwhile, and a mark a killed rebuild left is taken over.
    std::string copia;
    std::vector<Spostamento> spostati;
    std::unique_ptr<SegnoRicostruzione> segno;
    bool precedente = false;  // a mark was there: the folder lacks its database until a replica is made
    const auto togli = [&] {
        if (!segno)
            return;
        try {
            segno->togli();
        } catch (const Error& e) {
            keepError(e);
        }
    };
    // A backup folder that keeps nothing (the files went back, or went away
    // before their turn) is not kept; one that keeps anything refuses.
    const auto togliCopiaVuota = [&] {
        if (copia.empty())
            return;
        core::SkipOnError passi;
        passi.step([&] { platform::RmDir(copia); });
        passi.step([&] { platform::RmDir(copia.substr(0, copia.find_last_of('\\'))); });
    };
    std::optional<UnaRicostruzione> unaAllaVolta;
    try {
        unaAllaVolta.emplace();
        const auto cartella = platform::resolvePath(GetPath());
        RimuoviAvanziSegnoRicostruzione(cartella);  // a killed rebuild's, no live one's
        const bool presente = platform::FileExists(replica.ReplicaName);
        precedente = RicostruzioneInterrottaIn(cartella).has_value();
        if (presente || precedente) {
            if (presente) {
                const std::string nome = GetPath().substr(GetPath().find_last_of('\\') + 1);
                copia = platform::joinWindowsPath(nuovaCopia(), nome);
            }
            segno = std::make_unique<SegnoRicostruzione>(cartella, copia);
            if (presente)
                spostaFile(GetPath(), {kReplica}, copia, spostati);
        }
    } catch (const Error& e) {
        esitoAmbiente_ = "replica not made, the company's files left in " + GetPath();
        togliCopiaVuota();
        if (!precedente)
            togli();
        keepError(e);
        return;
    }

    for (const char* tabella : kTabelleReplicate)
        replica.DBDocuments()->Add(tabella, "");
    replica.MakeReplica();
    if (replica.lastError()) {
        esitoAmbiente_ = "replica not made";
        bool tutti = true;
        if (!spostati.empty()) {
            tutti = rimettiFile(GetPath(), spostati);
            esitoAmbiente_ += tutti ? ", the company's files put back from " + copia
                                    : ", the company's files kept in " + copia;
        }
        if (tutti && !precedente)
            togli();
        if (tutti)
            togliCopiaVuota();
        keepError(replica.lastError());
        return;
    }
    esitoAmbiente_ = "replica " + replica.ReplicaName + " made from " + PathDataWareHouse;
    if (!spostati.empty())
        esitoAmbiente_ += ", the old one kept in " + copia;
    else
        togliCopiaVuota();
    keepError(passi);
    togli();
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

    const UnaRicostruzione unaAllaVolta;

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
    const auto riceveReplica = [&](const std::string& cartella) {
        return std::any_of(elenco.begin(), elenco.end(), [&](const Aziende::Pointer& a) {
            return platform::equalsNoCase(a->GetPath(), cartella);
        });
    };

    struct CartellaSpostata {
        std::string cartella;  // the company folder
        std::string copia;     // where its files go
        std::vector<Spostamento> file;
        std::optional<Error> errore;  // why not all of them could go
        std::unique_ptr<SegnoRicostruzione> segno;
    };
    std::string copia;
    std::vector<CartellaSpostata> spostate;
    {
        core::SkipOnError passi;
        std::vector<std::string> cartelle;
        // "Azienda*." : names that begin with Azienda and have no extension.
        passi.step([&] {
            for (const auto& nome : platform::SubFolders(dati)) {
                if (!platform::equalsNoCase(std::string_view(nome).substr(0, 7), "Azienda") ||
                    nome.find('.') != std::string::npos)
                    continue;
                const std::string cartella = platform::joinWindowsPath(dati, nome);
                // What a killed rebuild left of writing its mark: no live
                // rebuild owns it while this one runs.
                RimuoviAvanziSegnoRicostruzione(platform::resolvePath(cartella));
                if (!tenuta(cartella))
                    cartelle.push_back(nome);
            }
        });
        std::optional<Error> senzaCopia;
        for (const auto& nome : cartelle) {
            const std::string cartella = platform::joinWindowsPath(dati, nome);
            spostate.push_back({cartella, {}, {}, std::nullopt, nullptr});
            auto& s = spostate.back();
            try {
                const auto file = fileDaSpostare(cartella);
                // A folder that keeps anything gets a backup folder first:
                // without one nothing of it is moved, and its company gets
                // no new replica.
                if (!file.empty() && copia.empty() && !senzaCopia) {
                    try {
                        copia = nuovaCopia();
                    } catch (const Error& e) {
                        senzaCopia =
                            Error(e.number(), std::string("the backup folder could not be made in ") +
                                                  platform::joinWindowsPath(dati, kCopie) + ": " + e.what());
                    }
                }
                if (!file.empty() && senzaCopia)
                    throw *senzaCopia;
                s.copia = copia.empty() ? std::string() : platform::joinWindowsPath(copia, nome);
                // From the first file moved until the company has its new
                // replica (or its files back), the folder is marked: a run
                // killed meanwhile leaves it without its database, and
                // every road learns where the files are.
                if (riceveReplica(cartella) &&
                    (!s.copia.empty() || RicostruzioneInterrottaIn(platform::resolvePath(cartella))))
                    s.segno = std::make_unique<SegnoRicostruzione>(platform::resolvePath(cartella), s.copia);
                spostaFile(cartella, file, s.copia, s.file);
            } catch (const Error& e) {
                s.errore = e;
                continue;
            }
            passi.step([&] { platform::RmDir(cartella); });  // only an emptied folder goes
        }
        copiaAmbiente_ = copia;
    }
    const auto spostata = [&](const std::string& cartella) -> CartellaSpostata* {
        for (auto& s : spostate)
            if (platform::equalsNoCase(s.cartella, cartella))
                return &s;
        return nullptr;
    };

    // A mark that cannot be taken away keeps the company's roads refused:
    // said as the company's failure.
    const auto togliSegno = [](model::Azienda& azienda, SegnoRicostruzione& segno) {
        try {
            segno.togli();
        } catch (const Error& e) {
            azienda.keepError(e);
        }
    };
    // A company that gets no replica gets its files back, and says where
    // they are; its mark goes once they are all back.
    const auto senzaReplica = [&](model::Azienda& azienda) {
        azienda.esitoAmbiente_ = "replica not made, the company's files left in " + azienda.GetPath();
        auto* s = spostata(azienda.GetPath());
        if (!s)
            return;
        bool tutti = true;
        if (!s->file.empty()) {
            tutti = rimettiFile(s->cartella, s->file);
            azienda.esitoAmbiente_ = tutti ? "replica not made, the company's files put back from " + s->copia
                                           : "replica not made, the company's files kept in " + s->copia;
        }
        if (tutti && s->segno)
            togliSegno(azienda, *s->segno);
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
                // Files that could not all go to the backup are never
                // replaced: the company keeps them, and says why.
                if (auto* s = spostata(azienda.GetPath()); s && s->errore) {
                    senzaReplica(azienda);
                    azienda.keepError(*s->errore);
                    continue;
                }
                azienda.CreaAmbiente();
                if (azienda.lastError())
                    senzaReplica(azienda);
                else if (auto* s = spostata(azienda.GetPath()); s && s->segno)
                    togliSegno(azienda, *s->segno);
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
        if (!s.copia.empty() && platform::FolderExists(s.copia) && vuota(s.copia))
            passi.step([&] { platform::RmDir(s.copia); });
    if (vuota(copia) && passi.step([&] { platform::RmDir(copia); }))
        copiaAmbiente_.clear();
}

}  // namespace kaldu::model

// The company database from the warehouse: checks, the one-transaction
// copy of the eighteen tables, the sales areas and the end message.
#include "hostfiles/ArchiviDaDataWarehouse.h"

#include "core/Globals.h"
#include "core/Messaggio.h"
#include "core/OnError.h"
#include "core/Tempo.h"
#include "core/Vb.h"
#include "hostfiles/DatabaseAzienda.h"
#include "hostfiles/TestiImportazione.h"
#include "model/SegnoRicostruzione.h"
#include "platform/Error.h"
#include "platform/FixedFolders.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/TextCase.h"
#include "platform/UiServices.h"
#include "storage/Database.h"
#include "storage/DatabaseCopy.h"
#include "storage/FileLock.h"
#include "storage/SuperJournal.h"
#include "storage/TableSchema.h"
#include "storage/Transaction.h"
#include "warehouse/BloccoCaricamentoDwh.h"
#include "warehouse/ParametriDwh.h"

#include <cstdio>
#include <filesystem>
#include <memory>

namespace kaldu::hostfiles {

namespace fs = std::filesystem;

const std::array<const char*, 18> kTabelleDaDataWarehouse = {
    "Agenti",          "Note",       "anticipi", "articoli",           "articoli_in_listino",
    "CodiciCosto",     "Collezioni", "Colori",   "ColoriAlfanumerici", "Composizioni",
    "Esposizione",     "Pagamenti",  "Rese",     "Scadenziario",       "Spedizionieri",
    "Testata_Listini", "Zone",       "Giacenze",
};

namespace {

constexpr const char* kDwh = "dwh";

std::vector<std::string> colonne(storage::Database& db, const char* schema, const char* tabella) {
    std::vector<std::string> nomi;
    auto rs = db.openQuery("SELECT name FROM pragma_table_info(?1, ?2) ORDER BY cid", {tabella, schema});
    for (; !rs.eof(); rs.moveNext())
        nomi.push_back(rs.field(0).toText());
    return nomi;
}

bool esisteTabella(storage::Database& db, const char* schema, const char* tabella) {
    return !colonne(db, schema, tabella).empty();
}

// The table and its indexes as the template defines them.
void creaDaModello(storage::Database& db, storage::Database& modello, const char* tabella) {
    auto rs = modello.openQuery("SELECT sql FROM sqlite_master WHERE tbl_name = ?1 COLLATE NOCASE AND sql "
                                "IS NOT NULL AND type IN ('table', 'index') ORDER BY type = 'table' DESC",
                                {tabella});
    if (rs.eof())
        throw Error(errnum::NoSuchTable, std::string("The template has no table ") + tabella);
    for (; !rs.eof(); rs.moveNext())
        db.executeScript(rs.field(0).toText());
}

// Deletes the rows of `tabella` and appends the warehouse's.
std::int64_t copiaTabella(storage::Database& db, const char* tabella) {
    db.execute("DELETE FROM main." + storage::quoteIdentifier(tabella));
    return storage::copyTableRows(db, kDwh, tabella);
}

std::string testoSecondi(float secondi) {
    return core::CStrSingle(secondi);
}

class Archivi {
public:
    EsitoArchiviDwh esegui();

private:
    EsitoArchiviDwh rifiuta(const std::string& testo, Stato stato, std::string motivo) {
        platform::uiServices().setPointer(platform::POINTER_DEFAULT);
        core::Messaggio(testo, platform::MB_SYSTEMMODAL);
        esito_.stato = stato;
        esito_.motivo = std::move(motivo);
        return esito_;
    }
    void copia(const fs::path& fileDb, const fs::path& fileDwh);

    EsitoArchiviDwh esito_;
};

void Archivi::copia(const fs::path& fileDb, const fs::path& fileDwh) {
    auto& g = core::G();
    // A full reload holds the warehouse exclusively: it is not read meanwhile.
    storage::FileLock condiviso(fileDwh, storage::FileLock::Mode::Shared, true);
    // The copy is one commit over attached databases: a super-journal such a
    // commit killed left beside the company database goes first.
    storage::removeOrphanSuperJournalsWhenUnused(fileDb);
    g.DatabaseCorrente = storage::Database::open(fileDb);
    auto& db = *g.DatabaseCorrente;
    db.attach(fileDwh, kDwh);
    std::string mancanti;
    for (const char* t : kTabelleDaDataWarehouse)
        if (!esisteTabella(db, kDwh, t))
            mancanti += (mancanti.empty() ? "" : ", ") + std::string(t);
    if (!mancanti.empty()) {
        db.detach(kDwh);
        throw Error(errnum::NoSuchTable, testi::kDwhSenzaTabelle + mancanti);
    }
    std::shared_ptr<storage::Database> modello;
    {
        storage::Transaction t(db);
        for (const char* tabella : kTabelleDaDataWarehouse) {
            if (!esisteTabella(db, "main", tabella)) {
                if (!modello)
                    modello = storage::Database::open(platform::resolvePath(platform::joinWindowsPath(
                                                          platform::kTemplateFolder, "vorsep.mdb")),
                                                      {.readOnly = true});
                creaDaModello(db, *modello, tabella);
            }
            esito_.tabelle.emplace_back(tabella, copiaTabella(db, tabella));
        }
        t.commit();
    }
    if (modello)
        modello->close();
    db.detach(kDwh);
}

EsitoArchiviDwh Archivi::esegui() {
    auto& g = core::G();
    auto& ui = platform::uiServices();
    const std::string azienda = g.AziendaSelezionata;

    // A company whose rebuild was interrupted has its database in the
    // backup: no new one is made in its place.
    if (const auto ricostruzione = model::DescriviRicostruzioneInterrotta(azienda); !ricostruzione.empty())
        return rifiuta(ricostruzione, Stato::Rifiutato, ricostruzione);

    // Only parameters read now name the warehouse: a stale or empty
    // location would copy another company's data or nothing at all.
    warehouse::ParametriDwh parametri;
    bool azzera = false;
    std::string perche;
    const auto letti = warehouse::LeggiParametriDwh(azienda, parametri, azzera, &perche);
    if (letti == warehouse::EsitoLetturaParametri::Mancante)
        return rifiuta(testi::kParametriDwhMancanti, Stato::Rifiutato,
                       "the link parameter file " + warehouse::PercorsoFileParametriDwh(azienda) +
                           " is missing");
    if (letti != warehouse::EsitoLetturaParametri::Letti) {
        // What stands in the way (a folder, a pipe, a link out of the
        // data root) is said as such.
        const std::string testo = perche.empty() ? warehouse::TestoEsitoLettura(letti) : perche;
        return rifiuta(testi::kParametriDwhIlleggibili + testo, Stato::Rifiutato,
                       "the link parameters could not be read: " + testo);
    }
    if (core::Trim(parametri.LocazioneDB).empty())
        return rifiuta(testi::kLocazioneDwhVuota, Stato::Rifiutato,
                       "the link parameters name no warehouse folder");
    // A folder stored by hand or by an older version gets the checks the
    // parameter window makes: no control character nor one a Windows name
    // refuses (the '?' an older version stored for a character the file
    // cannot hold), inside the data root, never a company's own folder.
    if (const std::string e = warehouse::ControllaLocazioneDB(parametri.LocazioneDB); !e.empty())
        return rifiuta(testi::kParametriDwhIlleggibili + e, Stato::Rifiutato,
                       "the link parameters' warehouse folder is refused: " + e);

    // Never beside a warehouse load of this data root, which may be
    // writing the warehouse or renaming a new one into place.
    warehouse::BloccoCaricamentoDwh blocco;
    try {
        blocco = warehouse::BloccoCaricamentoDwh(warehouse::BloccoCaricamentoDwh::Modo::Lettura);
    } catch (const Error& e) {
        return rifiuta(e.description(), Stato::Rifiutato, e.description());
    }

    ui.setPointer(platform::POINTER_HOURGLASS);
    core::AvviaTempo();

    fs::path fileDb, fileDwh;
    try {
        const std::string cartella = PercorsoCartellaAzienda(azienda);
        const fs::path host = platform::resolvePath(cartella);
        fs::create_directories(host);
        fileDb = platform::resolvePath(cartella + "\\vorsep.mdb");
        fileDwh = platform::resolvePath(warehouse::PercorsoDbDwhDa(parametri));
    } catch (const std::exception& e) {
        return rifiuta(e.what(), Stato::Fallito, e.what());
    }
    std::error_code ec;
    if (!fs::is_regular_file(fileDwh, ec))
        return rifiuta(testi::kDwhMancante + warehouse::PercorsoDbDwhDa(parametri), Stato::Fallito,
                       "the warehouse database " + warehouse::PercorsoDbDwhDa(parametri) + " is missing");
    try {
        if (!fs::exists(fileDb))
            CreaDatabaseAziendaSeManca(fileDb);
    } catch (const std::exception& e) {
        return rifiuta(testi::kErroreCopiaDatabase, Stato::Fallito,
                       std::string("the company database could not be made: ") + e.what());
    }

    const auto errore = core::LeaveOnError([&] {
        copia(fileDb, fileDwh);
        RicostruisciAreeDiVendita(esito_.areeScritte, esito_.areeDiVendita);
        g.DatabaseCorrente->close();
        g.DatabaseCorrente.reset();
    });
    if (g.DatabaseCorrente)
        g.DatabaseCorrente->close();
    g.DatabaseCorrente.reset();
    ui.setPointer(platform::POINTER_DEFAULT);
    if (errore) {
        platform::showMessageBox(errore->what(), core::kTitoloApplicazione, platform::MB_SYSTEMMODAL);
        esito_.tabelle.clear();  // rolled back: nothing was copied
        esito_.stato = Stato::Fallito;
        esito_.motivo = errore->what();
        return esito_;
    }
    esito_.secondi = core::TempoTrascorso();
    platform::showMessageBox(testoSecondi(esito_.secondi), core::kTitoloApplicazione,
                             platform::MB_SYSTEMMODAL);
    if (esito_.areeDiVendita.empty()) {
        esito_.stato = Stato::Fatto;
    } else {
        esito_.stato = Stato::Fallito;
        for (const auto& e : esito_.areeDiVendita)
            esito_.motivo += (esito_.motivo.empty() ? "" : "; ") + std::string("sales areas: ") + e;
    }
    return esito_;
}

}  // namespace

EsitoArchiviDwh CreaArchiviDaDataWarehouse() {
    return Archivi().esegui();
}

}  // namespace kaldu::hostfiles

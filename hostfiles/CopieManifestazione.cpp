// Copies of customers and themes from the event before the latest one, and
// the whole-event import with its question, its copy and its participations.
#include "hostfiles/CopieManifestazione.h"

#include "core/Globals.h"
#include "core/Messaggio.h"
#include "core/OnError.h"
#include "core/Vb.h"
#include "hostfiles/DatabaseAzienda.h"
#include "hostfiles/TestiImportazione.h"
#include "model/Azienda.h"
#include "model/AziendaManifestazione.h"
#include "model/CKALDU.h"
#include "model/ConfigDb.h"
#include "model/Linea.h"
#include "model/Manifestazione.h"
#include "model/SegnoRicostruzione.h"
#include "platform/Error.h"
#include "platform/FixedFolders.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/ReplacementFile.h"
#include "platform/TextCase.h"
#include "storage/Database.h"
#include "storage/DatabaseCopy.h"
#include "storage/Statement.h"
#include "storage/TableSchema.h"
#include "storage/Transaction.h"

#include <filesystem>
#include <memory>
#include <unistd.h>
#include <vector>

namespace kaldu::hostfiles {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCrLf = "\r\n";

// The archive of an event in the company folder: "\Manif", the event code
// as text without blanks, "\vorsep.mdb".
std::string percorsoArchivioEvento(const std::string& cartellaAzienda, std::int32_t evento) {
    return cartellaAzienda + "\\Manif" + core::Trim(core::CStr(std::int64_t(evento))) + "\\vorsep.mdb";
}

EsitoCopia fine(EsitoCopia esito, Stato stato, std::string motivo) {
    esito.stato = stato;
    esito.motivo = std::move(motivo);
    return esito;
}

// Why the earlier event's archive `archivio` (a Windows path) cannot be
// read, or "" with its host path in `file`. Nothing but a plain file is
// opened: a pipe would hang the open.
std::string controllaArchivio(const std::string& archivio, fs::path& file) {
    try {
        file = platform::resolvePath(archivio);
    } catch (const Error& e) {
        return "the earlier event's archive " + archivio + " cannot be reached: " + e.description();
    }
    std::error_code ec;
    const fs::file_status stato = fs::status(file, ec);
    if (stato.type() == fs::file_type::not_found)
        return "the earlier event has no archive: " + archivio + " is missing";
    if (ec)
        return "the earlier event's archive " + archivio + " cannot be read: " + ec.message();
    if (fs::is_directory(stato))
        return "the earlier event's archive " + archivio + " is a folder, not a database";
    if (!fs::is_regular_file(stato))
        return "the earlier event's archive " + archivio + " is not a plain file";
    return "";
}

// Why the company database `percorso` (a Windows path) cannot take what
// the copies write in it or the import puts in its place, or "" with its
// host path in `file`: where it goes follows the rule of every file put in
// place (platform::replacementTarget), so a folder, a pipe, a read-only
// file, a dangling link or a link out of the data root is refused, said as
// such, before anything is written.
std::string controllaDbAzienda(const std::string& percorso, fs::path& file) {
    try {
        file = platform::resolvePath(percorso);
        platform::replacementTarget(file);
    } catch (const Error& e) {
        return "the company database " + percorso + " cannot take the copy: " + e.description();
    }
    return "";
}

// Adds the rows of `query` on the earlier event's archive to `tabella` of
// the company database, in one transaction, through one insert made for
// the columns both sides have (less `escluso`, trimmed and in lower case).
EsitoCopia aggiungiRighe(const char* query, const char* tabella, const char* escluso) {
    EsitoCopia esito;
    const auto manifestazioni = model::Applicazione().Manifestazioni();
    if (!manifestazioni || manifestazioni->Count() < 2)
        return fine(esito, Stato::Rifiutato, "there is no earlier event");
    const auto precedente = manifestazioni->Item(manifestazioni->Count() - 1);
    if (!precedente)
        return fine(esito, Stato::Rifiutato, "there is no earlier event");

    const std::string azienda = core::G().AziendaSelezionata;
    // A company whose rebuild was interrupted has its database in the
    // backup: nothing is written in its folder.
    if (const std::string ricostruzione = model::DescriviRicostruzioneInterrotta(azienda);
        !ricostruzione.empty())
        return fine(esito, Stato::Rifiutato, ricostruzione);
    std::string cartella;
    try {
        cartella = PercorsoCartellaAzienda(azienda);
    } catch (const Error& e) {
        return fine(esito, Stato::Rifiutato, e.description());
    }
    fs::path fileSorgente, fileDb;
    if (std::string perche =
            controllaArchivio(percorsoArchivioEvento(cartella, precedente->codice), fileSorgente);
        !perche.empty())
        return fine(esito, Stato::Rifiutato, std::move(perche));
    if (std::string perche = controllaDbAzienda(cartella + "\\vorsep.mdb", fileDb); !perche.empty())
        return fine(esito, Stato::Rifiutato, std::move(perche));
    std::shared_ptr<storage::Database> sorgente;
    try {
        sorgente = storage::Database::open(fileSorgente, {.readOnly = true});
    } catch (const Error& e) {
        return fine(esito, Stato::Rifiutato,
                    std::string("the earlier event's archive cannot be read: ") + e.description());
    }

    const auto errore = core::LeaveOnError([&] {
        auto db = storage::Database::open(fileDb);
        auto righe = sorgente->openQuery(query);
        std::vector<int> daLeggere;
        std::string elenco, segnaposti;
        for (const auto& campo : db->fieldNames(tabella)) {
            if (escluso && core::LCase(core::Trim(campo)) == escluso)
                continue;
            for (int i = 0; i < righe.fieldCount(); ++i) {
                if (platform::equalsNoCase(righe.fieldName(i), campo)) {
                    daLeggere.push_back(i);
                    elenco += (elenco.empty() ? "" : ", ") + storage::quoteIdentifier(campo);
                    segnaposti += segnaposti.empty() ? "?" : ", ?";
                    break;
                }
            }
        }
        if (daLeggere.empty())
            return;
        storage::Transaction t(*db);
        auto inserisci = db->prepare("INSERT INTO " + storage::quoteIdentifier(tabella) + " (" + elenco +
                                     ") VALUES (" + segnaposti + ")");
        for (; !righe.eof(); righe.moveNext()) {
            try {
                for (std::size_t k = 0; k < daLeggere.size(); ++k)
                    inserisci.bind(int(k) + 1, righe.field(daLeggere[k]));
                esito.copiate += inserisci.execute();
            } catch (const Error&) {
                inserisci.reset();
                ++esito.rifiutate;  // a key already there, a value the column cannot take
            }
        }
        t.commit();
        righe.close();
        db->close();
    });
    sorgente->close();
    if (errore) {
        esito.copiate = 0;
        return fine(esito, Stato::Fallito, errore->what());
    }
    return fine(esito, Stato::Fatto, "");
}

// The lines of the question for one event's participations of the company.
std::string righePartecipazioni(model::AziendeManifestazione* lista, const std::string& azienda,
                                const std::shared_ptr<model::Linee>& linee, bool& trovate) {
    std::string testo;
    trovate = false;
    if (!lista)
        return testo;
    for (std::int32_t i = 1; i <= lista->Count(); ++i) {
        const auto p = lista->Item(i);
        if (!p || p->codice != azienda)
            continue;
        trovate = true;
        testo += p->collezione + " " + p->Descrizione;
        if (!core::Trim(p->Linea).empty()) {
            const auto linea = linee ? linee->Item(p->Linea) : nullptr;
            if (linea)
                testo += std::string(testi::kLinea) + p->Linea + " " + linea->Descrizione;
        }
        testo += kCrLf;
    }
    return testo;
}

// The tables the import works on in the copy: it empties the fair orders.
// Any other table of the template the archive lacks (an archive made from a
// replica holds only the replicated tables) is made, empty, in the copy.
constexpr const char* kTabelleNecessarie[] = {"RigheOrdiniFiera", "TestateOrdiniFiera"};

fs::path fileModello() {
    return platform::resolvePath(platform::joinWindowsPath(platform::kTemplateFolder, "vorsep.mdb"));
}

// Why `file` cannot be imported: a table the import needs that it lacks.
std::string tabellaMancante(const fs::path& file) {
    auto archivio = storage::Database::open(file, {.readOnly = true});
    std::string mancante;
    for (const char* t : kTabelleNecessarie) {
        if (!archivio->tableExists(t)) {
            mancante = t;
            break;
        }
    }
    archivio->close();
    return mancante;
}

void rimuovi(const fs::path& file) {
    storage::removePrivateDatabase(file);
}

// The participations of `azienda` in `corrente` made those it has in
// `precedente`, written in `conf` (inside the caller's transaction).
void riscriviPartecipazioni(storage::Database& conf, const model::Manifestazione& corrente,
                            model::AziendeManifestazione* precedenti, const std::string& azienda) {
    conf.execute(
        "DELETE FROM AziendePerManifestazione WHERE Manifestazione = ?1 AND Azienda = ?2 COLLATE BINARY",
        {corrente.codice, azienda});
    if (!precedenti)
        return;
    auto rs = model::openKeyedTable(conf, "AziendePerManifestazione");
    for (std::int32_t i = 1; i <= precedenti->Count(); ++i) {
        const auto p = precedenti->Item(i);
        if (!p || p->codice != azienda)
            continue;
        rs.seek("=", {corrente.codice, p->codice, p->Linea, p->collezione});
        if (rs.noMatch())
            rs.addNew();
        else
            rs.edit();
        rs.setField("Manifestazione", corrente.codice);
        rs.setField("Azienda", p->codice);
        rs.setField("Linea", p->Linea);
        rs.setField("Collezione", p->collezione);
        rs.setField("DescrizioneCollezione", p->Descrizione);
        rs.update();
    }
    rs.close();
}

class ImportazioneEvento {
public:
    explicit ImportazioneEvento(std::int16_t indice) : indice_(indice) {}
    EsitoCopia esegui();

private:
    void sostituisci(const fs::path& fileSorgente, const fs::path& fileDb);

    std::int16_t indice_;
    std::shared_ptr<model::Manifestazione> corrente_, precedente_;
    std::string azienda_;
};

void ImportazioneEvento::sostituisci(const fs::path& fileSorgente, const fs::path& fileDb) {
    auto& g = core::G();
    // Nothing of ours stays open on the database the copy replaces.
    if (g.DatabaseCorrente)
        g.DatabaseCorrente->close();
    g.DatabaseCorrente.reset();

    // Where the copy goes: through a link inside the data root, the file it
    // names, in whose folder the copy is made and the old file kept.
    const fs::path dove = platform::replacementTarget(fileDb);
    const std::string pid = std::to_string(::getpid());
    const fs::path copia = dove.parent_path() / (".vorsep.mdb.manif-" + pid);
    const fs::path prima = dove.parent_path() / (".vorsep.mdb.prima-" + pid);
    rimuovi(copia);
    rimuovi(prima);
    struct Pulizia {
        fs::path a, b;
        ~Pulizia() {
            rimuovi(a);
            rimuovi(b);
        }
    } pulizia{copia, prima};

    storage::copyDatabase(fileSorgente, copia);
    {
        auto db = storage::Database::open(copia, {.exclusive = true});
        storage::addMissingTables(*db, fileModello());
        storage::Transaction t(*db);
        db->execute("DELETE FROM RigheOrdiniFiera;");
        db->execute("DELETE FROM TestateOrdiniFiera;");
        t.commit();
        db->close();
    }

    auto conf = model::openConfigDatabase();
    storage::Transaction t(*conf);
    riscriviPartecipazioni(*conf, *corrente_, precedente_->AziendeManifestazione().get(), azienda_);
    std::error_code ec;
    const bool conPrima = fs::exists(dove, ec);
    if (conPrima)
        fs::create_hard_link(dove, prima);
    try {
        // In the try too: a folder that cannot be flushed leaves the new
        // file in place, which goes back like a failed commit.
        storage::replaceDatabaseFile(copia, fileDb);
        t.commit();
    } catch (...) {
        // The participations stay as they were: so does the company database.
        if (conPrima)
            fs::rename(prima, dove, ec);
        throw;
    }
    conf->close();
}

EsitoCopia ImportazioneEvento::esegui() {
    EsitoCopia esito;
    if (indice_ < 1)
        return fine(esito, Stato::Annullato, "no earlier event is chosen");
    auto& g = core::G();
    auto& app = model::Applicazione();
    azienda_ = g.AziendaSelezionata;
    corrente_ = app.Manifestazione();
    const auto manifestazioni = app.Manifestazioni();
    precedente_ = manifestazioni ? manifestazioni->Item(int(indice_)) : nullptr;
    if (!corrente_ || !precedente_) {
        core::Messaggio(testi::kErroriImprevisti, platform::MB_OK);
        return fine(esito, Stato::Fallito,
                    !corrente_ ? "there is no current event" : "there is no event at that position");
    }

    // A company whose rebuild was interrupted has its database in the
    // backup: nothing is made in its folder, nor asked.
    if (const std::string ricostruzione = model::DescriviRicostruzioneInterrotta(azienda_);
        !ricostruzione.empty()) {
        core::Messaggio(ricostruzione, platform::MB_OK);
        return fine(esito, Stato::Rifiutato, ricostruzione);
    }

    // The company worked on names the question's company, whose lines
    // describe the participations; the application's current company only
    // when that one is not listed.
    const auto aziende = app.Aziende();
    auto azienda = aziende ? aziende->Item(azienda_) : nullptr;
    if (!azienda)
        azienda = app.Azienda();
    const std::string ragioneSociale = azienda ? core::Trim(azienda->RagioneSociale) : "";
    const auto linee = azienda ? azienda->Linee() : nullptr;
    bool nellaCorrente = false, nellaPrecedente = false;
    std::string domanda = testi::kCollezioniAttiva + core::Trim(corrente_->Descrizione) + ") " + kCrLf +
                          testi::kRelativeAzienda + azienda_ + " " + ragioneSociale + kCrLf + kCrLf;
    domanda += righePartecipazioni(corrente_->AziendeManifestazione().get(), azienda_, linee, nellaCorrente);
    domanda += std::string(kCrLf) + testi::kCollezioniPrecedente + precedente_->Descrizione + ") " + kCrLf +
               testi::kRelativeAzienda + azienda_ + " " + ragioneSociale + kCrLf + kCrLf;
    domanda +=
        righePartecipazioni(precedente_->AziendeManifestazione().get(), azienda_, linee, nellaPrecedente);
    domanda += std::string(kCrLf) + testi::kProcedere;

    const std::string nellaPrecedenteTesto = std::string(" ") + testi::kNellaPrecedente +
                                             precedente_->Descrizione + "." + kCrLf +
                                             testi::kImpossibileImportare;
    if (!nellaPrecedente) {
        core::Messaggio(testi::kNonEsistonoDati + nellaPrecedenteTesto, platform::MB_OK);
        return fine(esito, Stato::Rifiutato, "the earlier event holds no participation of the company");
    }
    if (core::Messaggio(domanda, platform::MB_YESNO) == platform::IDNO)
        return fine(esito, Stato::Annullato, "the import was not confirmed");

    fs::path fileSorgente, fileDb;
    std::string perche, mancante, cartella;
    try {
        if (const auto errato = codiceAziendaNonValido(azienda_))
            throw Error(errnum::InvalidProcedureCall, *errato);
        cartella = platform::joinWindowsPath(g.PercorsoApplicazione, "Azienda") + azienda_;
        const std::string sorgente = percorsoArchivioEvento(cartella, precedente_->codice);
        perche = controllaArchivio(sorgente, fileSorgente);
        if (perche.empty()) {
            mancante = tabellaMancante(fileSorgente);
            if (!mancante.empty())
                perche = "the earlier event's database " + sorgente + " lacks table " + mancante;
        }
    } catch (const std::exception& e) {
        perche = std::string("the earlier event's database cannot be read: ") + e.what();
    }
    if (!perche.empty()) {
        core::Messaggio(testi::kImpossibileAccedere + nellaPrecedenteTesto +
                            (mancante.empty() ? "" : kCrLf + std::string(testi::kTabellaMancante) + mancante),
                        platform::MB_OK);
        return fine(esito, Stato::Rifiutato, perche);
    }
    // What stands where the copy goes is said before anything is made.
    if (perche = controllaDbAzienda(cartella + "\\vorsep.mdb", fileDb); !perche.empty()) {
        core::Messaggio(perche + kCrLf + testi::kImpossibileImportare, platform::MB_OK);
        return fine(esito, Stato::Rifiutato, perche);
    }

    const auto errore = core::LeaveOnError([&] {
        fs::create_directories(fileDb.parent_path());
        sostituisci(fileSorgente, fileDb);
    });
    if (errore) {
        core::Messaggio(testi::kErroriImprevisti, platform::MB_OK);
        return fine(esito, Stato::Fallito, errore->what());
    }
    // The list in memory follows the table.
    corrente_->CaricaAziendeManifestazione();
    core::Messaggio(testi::kImportazioneDa + core::Trim(precedente_->Descrizione) + kCrLf +
                        testi::kTerminataCorrettamente,
                    platform::MB_SYSTEMMODAL);
    return fine(esito, Stato::Fatto, "");
}

}  // namespace

EsitoCopia CopiaNuoviClientiManifestazione() {
    return aggiungiRighe("SELECT * FROM CLIENTI WHERE sotconto LIKE 'n%'", "Clienti", "serial");
}

EsitoCopia CopiaTemiManifestazione() {
    return aggiungiRighe("SELECT * FROM temi", "Temi", nullptr);
}

EsitoCopia ImportaDaManifestazionePrecedente(std::int16_t Indice) {
    return ImportazioneEvento(Indice).esegui();
}

}  // namespace kaldu::hostfiles

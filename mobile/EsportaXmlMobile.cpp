// The export driver: participations, the frame of the file, the twelve
// sections in their order, the element count and the copy.
#include "mobile/EsportaXmlMobile.h"

#include "core/FileINI.h"
#include "core/Globals.h"
#include "core/Messaggio.h"
#include "core/OnError.h"
#include "core/Vb.h"
#include "mobile/FileXml.h"
#include "mobile/SorgentiMobile.h"
#include "model/AziendaManifestazione.h"
#include "model/CKALDU.h"
#include "model/LavoriInterrotti.h"
#include "model/Manifestazione.h"
#include "model/SegnoRicostruzione.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/ReplacementFile.h"
#include "platform/UiServices.h"
#include "storage/FileLock.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <optional>
#include <utility>

namespace kaldu::mobile {

namespace {

constexpr const char* kNomeFile = "kaldu.xml";
// What an export that failed wrote, kept for inspection.
constexpr const char* kNomeIncompleto = "kaldu-incompleto.xml";
constexpr const char* kAziendaErrata = "Errore, azienda mobile errata!";

// The default pointer comes back however the export ends.
struct PuntatoreOccupato {
    PuntatoreOccupato() { platform::uiServices().setPointer(platform::POINTER_HOURGLASS); }
    ~PuntatoreOccupato() { platform::uiServices().setPointer(platform::POINTER_DEFAULT); }
};

// What the participations of the current event give the export.
struct Partecipazioni {
    std::vector<std::string> aziende;  // distinct company codes, trimmed
    std::vector<std::string> chiavi;   // distinct "00" company code + collection code
    std::int32_t manifestazione = 0;
    // Why they could not be read: the collections are then unknown, and a
    // file without articles would pass for a whole one.
    std::string errore;
};

template <class T> void aggiungiUnico(std::vector<T>& v, const T& x) {
    if (std::find(v.begin(), v.end(), x) == v.end())
        v.push_back(x);
}

Partecipazioni leggiPartecipazioni(core::SkipOnError& err) {
    Partecipazioni p;
    std::shared_ptr<model::AziendeManifestazione> elenco;
    const bool letti = err.step([&] {
        auto manifestazione = model::Applicazione().Manifestazione();
        if (!manifestazione)
            throw Error(errnum::ObjectInvalid, "No current event");
        elenco = manifestazione->AziendeManifestazione();
        if (!elenco)
            throw Error(errnum::ObjectInvalid, "No participations");
        for (const auto& a : *elenco) {
            const std::string codice = core::Trim(a->codice);
            aggiungiUnico(p.aziende, codice);
            aggiungiUnico(p.chiavi, core::Format(codice, "00") + core::Trim(a->collezione));
        }
    });
    if (!letti)
        p.errore = std::string("participations of the current event not read: ") + err.description();
    // The event code whole, as events are numbered: narrowed to 16 bits, an
    // event past 32,767 would get the master accounts of another.
    if (elenco)
        p.manifestazione = elenco->Manifestazione;
    return p;
}

std::vector<std::string> elencoCollezioni(const Partecipazioni& p, const std::string& codiceAzienda) {
    std::vector<std::string> collezioni;
    const std::string azienda = core::Trim(codiceAzienda);
    for (const auto& chiave : p.chiavi)
        if (core::Trim(core::Left(chiave, 2)) == azienda)
            aggiungiUnico(collezioni, core::Trim(core::Mid(chiave, 3, 5)));
    return collezioni;
}

std::string timeStamp() {
    const auto t = platform::currentClock().now();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return buf;
}

void eliminaVecchiFile(const std::string& cartella) {
    for (const auto& nome : platform::Dir(platform::joinWindowsPath(cartella, "*.xml"))) {
        core::SkipOnError err;
        err.step([&] { platform::Kill(platform::joinWindowsPath(cartella, nome)); });
        platform::uiServices().processPendingMessages();
    }
}

void apri(ConnessioneLettura& c, const std::string& percorso, const char* cosa, EsitoEsportazioneXml& esito) {
    try {
        c.apri(platform::resolvePath(percorso));
    } catch (const Error& e) {
        // A path refused before the file is reached.
        esito.errori.push_back(std::string(cosa) + " " + percorso + ": " + e.what());
        return;
    }
    if (c.errore())
        esito.errori.push_back(std::string(cosa) + " " + percorso + ": " + c.errore()->what());
}

// Why the company's data cannot be exported as it stands, if so: a rebuild
// of its environment that did not end (its database is elsewhere, and only
// that is said), or an import that did not end.
std::optional<std::string> rifiutoAzienda(const std::string& codice) {
    try {
        model::RifiutaSeRicostruzioneInterrotta(codice);
    } catch (const Error& e) {
        return e.what();
    }
    if (auto interrotta = model::DescriviLavoriInterrotti(codice); !interrotta.empty())
        return interrotta;
    return std::nullopt;
}

}  // namespace

bool CodiceAziendaMobileValido(const std::string& codice) {
    if (core::Len(codice) != 2 || core::Val(codice) == 0)
        return false;
    return std::all_of(codice.begin(), codice.end(), [](char ch) {
        return ch == ' ' || (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
    });
}

EsitoEsportazioneXml EsportaXmlMobile(ProgressoEsportazione* progresso) {
    EsitoEsportazioneXml esito;
    PuntatoreOccupato puntatore;
    auto& g = core::G();
    core::SkipOnError err;

    const std::string cartella = platform::joinWindowsPath(g.PercorsoApplicazione, "TMP");
    err.step([&] {
        if (!platform::FolderExists(cartella))
            platform::MkDir(cartella);
    });
    const std::string locale = platform::joinWindowsPath(cartella, kNomeFile);

    std::string codice;
    if (auto ini = model::Applicazione().FileINI())
        codice = ini->AppAziendaMobile;
    const bool codiceValido = CodiceAziendaMobileValido(codice);
    // A company whose tables are not all of one import, or whose database
    // is in a backup folder, cannot give a whole file: refused before
    // anything is written or deleted, with that reason alone.
    if (codiceValido) {
        if (auto perche = rifiutoAzienda(codice)) {
            esito.errori.push_back(*perche);
            return esito;
        }
    }

    // One export of this data folder at a time.
    storage::FileLock esclusiva;
    try {
        esclusiva =
            storage::FileLock(platform::resolvePath(locale), storage::FileLock::Mode::Exclusive, false);
    } catch (const Error& e) {
        // Another export's hold is worth a retry; a lock file that cannot
        // be made is not, and its reason says why.
        esito.errori.push_back(errnum::isHeldByAnother(e.number())
                                   ? std::string("another export is running: try again when it has finished")
                                   : std::string("the export cannot take its lock: ") + e.what());
        return esito;
    }

    // What a killed export left is no other run's: this one holds the lock.
    platform::ReplacementFile::removeLeftovers(platform::resolvePath(cartella), kPrefissoTemporaneo);
    const Partecipazioni partecipazioni = leggiPartecipazioni(err);
    eliminaVecchiFile(cartella);

    if (!codiceValido) {
        platform::showMessageBox(kAziendaErrata, core::kTitoloApplicazione, platform::MB_OK);
        esito.aziendaErrata = true;
        return esito;
    }

    FileXml file(platform::resolvePath(cartella));
    SorgentiMobile sorgenti;
    ContestoXml c(file, sorgenti);
    c.codiceAzienda = codice;
    c.piuAziende = partecipazioni.aziende.size() > 1;
    c.manifestazione = partecipazioni.manifestazione;
    c.collezioni = elencoCollezioni(partecipazioni, codice);

    c.riga("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    c.riga("<BrondavisseMobile>");
    apri(sorgenti.configurazione, platform::joinWindowsPath(g.PercorsoApplicazione, "Configurazione.mdb"),
         "configuration database", esito);
    apri(sorgenti.azienda,
         platform::joinWindowsPath(g.PercorsoApplicazione, "Azienda" + core::Trim(codice) + "\\vorsep.mdb"),
         "company database", esito);
    if (!partecipazioni.errore.empty())
        esito.errori.push_back(partecipazioni.errore);
    // An import or rebuild that began since the check above: the state the
    // databases were read in may be part of it.
    if (auto perche = rifiutoAzienda(codice))
        esito.errori.push_back(*perche);
    apri(sorgenti.terminale, platform::joinWindowsPath(g.PercorsoApplicazione, "Terminal.mdb"),
         "terminal database", esito);
    c.riga("<Azienda>");
    XmlScriviAzienda(c);
    c.timeStamp = timeStamp();
    c.rigaTimeStamp();

    // The sections in the file's order.
    constexpr std::pair<const char*, void (*)(ContestoXml&)> kSezioni[] = {
        {"Articoli", XmlScriviArticoli},
        {"Listini", XmlScriviListini},
        {"ClientiFornitori", XmlScriviClientiFornitori},
        {"Agenti", XmlScriviAgenti},
        {"Nazioni", XmlScriviNazioni},
        {"Pagamenti", XmlScriviPagamenti},
        {"VariantiCommerciali", XmlScriviVariantiCommerciali},
        {"Maggiorazioni", XmlScriviMaggiorazioni},
        {"Spedizionieri", XmlScriviSpedizionieri},
        {"Mastri", XmlScriviMastri},
        {"ColoriAlfanumerici", XmlScriviColoriAlfanumerici},
        {"Parametri", XmlScriviParametri},
    };
    int numero = 0;
    for (const auto& [nome, scrivi] : kSezioni) {
        if (progresso)
            progresso->sezione(nome, ++numero, int(std::size(kSezioni)));
        scrivi(c);
    }
    if (progresso)
        progresso->fine();
    sorgenti.chiudi();

    c.riga("</Azienda>");
    esito.NumeroElement = file.NumeroElement();
    c.riga("<NumeroElement>" + std::to_string(esito.NumeroElement) + "</NumeroElement>");
    c.riga("</BrondavisseMobile>");
    esito.avvisi = c.avvisi;
    esito.conteggi = c.conteggi;
    if (const auto& e = sorgenti.erroreRicerche())
        esito.errori.push_back(std::string("a look-up failed: ") + e->what());

    // A file short of what failed (a section ended early, a database not
    // read) would reach the mobile application as a whole catalogue: the
    // published file stays as it was. What was written is kept in TMP for
    // inspection under a name that says it is incomplete, never as the
    // export's own file; the next export removes it with the other XML files.
    if (!esito.errori.empty() || !esito.avvisi.empty()) {
        const std::string incompleto = platform::joinWindowsPath(cartella, kNomeIncompleto);
        bool tenuto = false;
        err.step([&] { tenuto = file.chiudi(platform::resolvePath(incompleto)); });
        if (tenuto)
            esito.file = incompleto;
        esito.errori.push_back("nothing was published: the file at the export path '" +
                               g.PercorsoEsportazioneXml + "' is left as it was" +
                               (tenuto ? "; what was written is in " + incompleto : std::string()));
        return esito;
    }

    bool scritto = false;
    err.step([&] { scritto = file.chiudi(platform::resolvePath(locale)); });
    if (!scritto) {
        esito.errori.push_back("the file " + locale + " could not be written");
        return esito;
    }
    esito.file = locale;

    // The local file goes only once its copy is in place.
    const std::string& destinazione = g.PercorsoEsportazioneXml;
    try {
        if (core::Trim(destinazione).empty())
            throw Error(errnum::BadFileName, "no export path is set");
        // Published as every file put in place is: a link written through,
        // a read-only file or a dangling link left as it is, with the reason.
        std::string perche;
        if (!platform::moveIntoPlace(platform::resolvePath(locale), platform::resolvePath(destinazione),
                                     &perche))
            throw Error(errnum::PathFileAccess, perche);
    } catch (const std::exception& e) {
        const bool tenuto = platform::FileExists(locale);
        esito.errori.push_back("copy to '" + destinazione + "' failed: " + e.what() +
                               (tenuto ? "; " + locale + " is kept" : std::string()));
        return esito;
    }
    esito.destinazione = destinazione;
    return esito;
}

}  // namespace kaldu::mobile

// Start-up and shutdown of the application object, and the current-event
// re-selection. Every step runs under skip-on-error: a failing step is
// skipped and the next one runs; nothing is reported.
#include "model/CKALDU.h"

#include "core/FileINI.h"
#include "core/Globals.h"
#include "core/OnError.h"
#include "core/Shell.h"
#include "core/Tempo.h"
#include "core/Vb.h"
#include "model/Azienda.h"
#include "model/AziendaManifestazione.h"
#include "model/Manifestazione.h"
#include "model/Mastro.h"
#include "model/Ordine.h"
#include "model/Parametri.h"
#include "model/SalvataggioImpostazioni.h"
#include "platform/Files.h"
#include "platform/FixedFolders.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/ReplacementFile.h"
#include "platform/cp1252.h"
#include "storage/Database.h"
#include "storage/Templates.h"

#include <filesystem>
#include <iostream>

namespace kaldu::model {

namespace {

// The built-in data folder and the fixed paths of start-up: the folder
// creation and the template checks never follow the settings' AppPath.
constexpr const char* kCartellaPredefinita = platform::kDataFolder;
constexpr const char* kCartelleFisse[] = {platform::kVorsepFolder, platform::kDataFolder};

constexpr DatabaseAvvio kModelli[] = {
    {"C:\\VORSEP\\KALDU2000\\CONFIGURAZIONE.MDB", "configurazione", "c:\\windows\\configurazione.mdb",
     "c:\\vorsep\\kaldu2000\\configurazione.mdb"},
    {"C:\\VORSEP\\kaldu2000\\TERMINAL.MDB", "terminal", "c:\\windows\\terminal.mdb",
     "c:\\vorsep\\kaldu2000\\terminal.mdb"},
};

// The databases of a data folder that the system works on.
constexpr const char* kDatabaseCartellaDati[] = {"Configurazione.mdb", "terminal.mdb"};

// A directory entry that is a symbolic link naming nothing that exists.
bool linkVersoNulla(const std::filesystem::path& p) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(p, ec)))
        return false;
    return !std::filesystem::exists(p, ec);
}

std::string codiceComeChiave(int32_t codice) {
    return std::to_string(codice);
}

// A held object that a caller may have replaced by none: using it is an
// error of the step, which skip-on-error then skips, never a dereference of
// an empty pointer.
template <class T> T& presente(const std::shared_ptr<T>& oggetto, const char* cosa) {
    if (!oggetto)
        throw Error(errnum::InvalidProcedureCall, std::string("No ") + cosa);
    return *oggetto;
}

// MkDir makes one level only; on a new root the drive folder itself may be
// missing, and without it neither fixed folder could be made.
void preparaGenitore(const char* cartella) {
    const auto genitore = platform::resolvePath(platform::splitWindowsPath(cartella).folder);
    std::filesystem::create_directories(genitore);
}

}  // namespace

CKALDU::CKALDU() {
    auto& g = core::G();
    core::SkipOnError err;

    // A settings file that is there but cannot be reached is refused before
    // anything is done: a station never starts on default settings in its
    // place (another data folder, another company folder).
    VerificaImpostazioniAvvio();
    err.step([&] { g.PercorsoApplicazione = kCartellaPredefinita; });
    // The settings file is fixed now, while the data folder is still the
    // built-in one.
    err.step([&] { fileIni_ = std::make_shared<core::FileINI>(FileImpostazioniAvvio()); });
    err.step([&] { presente(fileIni_, "settings").Load(); });
    err.step([&] { g.PercorsoApplicazione = presente(fileIni_, "settings").INIApp_Path; });
    // Nor on an empty database in place of one it cannot reach now, nor
    // without a database whose template cannot be copied.
    VerificaDatabaseAvvio(g.PercorsoApplicazione);
    VerificaModelliAvvio();
    err.step([&] { settleSettings(); });
    // Messages follow the language chosen in the settings.
    err.step([&] { g.LinguaCorrente = presente(fileIni_, "settings").Lingua; });
    // The mobile-app export reads its path and barcode lengths from globals
    // that the system settings window sets; until it has, they come from
    // the settings file, so the export also runs without the window.
    err.step([&] {
        const auto& ini = presente(fileIni_, "settings");
        g.PercorsoEsportazioneXml = ini.AppPathExportApache;
        g.LunghezzaBarcodeArticolo = ini.AppLungBarcodeArticolo;
        g.LunghezzaBarcodeColore = ini.AppLungBarcodeColore;
        g.LunghezzaBarcodeCliente = ini.AppLungBarcodeCliente;
        g.LunghezzaBarcodeListino = ini.AppLungBarcodeListino;
        g.LunghezzaBarcodeSerie = ini.AppLungBarcodeSerie;
    });

    for (const char* cartella : kCartelleFisse) {
        err.step([&] { preparaGenitore(cartella); });
        err.step([&] { platform::MkDir(cartella); });
    }
    for (const auto& m : kModelli)
        err.step([&] { PreparaDatabaseAvvio(m); });

    if (!g.ModalitaSilenziosa)
        err.step([] { core::Shell().PreparaArchivi(); });

    err.step([&] { cronometro_ = std::make_shared<core::Cronometro>(); });
    err.step([&] { manifestazione_ = std::make_shared<model::Manifestazione>(); });
    err.step([&] { azienda_ = std::make_shared<model::Azienda>(); });
    err.step([&] { aziende_ = std::make_shared<model::Aziende>(); });
    err.step([&] { azienda_ = presente(aziende_, "company list").Item(1); });

    err.step([&] { manifestazioni_ = std::make_shared<model::Manifestazioni>(); });
    err.step([&] {
        const auto& elenco = presente(manifestazioni_, "event list");
        manifestazione_ = elenco.Item(elenco.Count());
    });

    err.step([&] {
        const auto& ini = presente(fileIni_, "settings");
        if (ini.Azienda.empty())
            return;
        azienda_ = presente(aziende_, "company list").Item(ini.AppCodiceDitta);
    });
    // The company the settings give at start-up: written back at the end as
    // read, not as a change of this process (core/FileINI.h).
    err.step([&] { codiceAziendaAvvio_ = presente(azienda_, "current company").Azienda; });

    err.step([&] { ordine_ = std::make_shared<model::Ordine>(); });
    err.step([&] { mastro_ = std::make_shared<model::mastro>(); });
    err.step([&] { parametri_ = std::make_shared<model::Parametri>(); });

    if (!g.ModalitaSilenziosa)
        err.step([] { core::Shell().CompletaAvvio(); });

    err.step([&] { isManifestazioneAttiva_ = true; });
    err.step([&] {
        auto& corrente = presente(manifestazione_, "current event");
        const int32_t attiva = corrente.ManifestazioneAttiva();
        if (attiva == corrente.codice)
            return;
        if (attiva < 0) {
            isManifestazioneAttiva_ = false;
            return;
        }
        manifestazione_ = presente(manifestazioni_, "event list").Item(codiceComeChiave(attiva));
    });
}

CKALDU::~CKALDU() {
    Chiudi();
}

std::string CKALDU::Chiudi() {
    if (chiuso_)
        return {};
    chiuso_ = true;
    std::string erroreImpostazioni;
    core::SkipOnError err;
    err.step([&] { parametri_.reset(); });
    err.step([&] { mastro_.reset(); });
    err.step([&] { aziendaManifestazione_.reset(); });
    err.step([&] {
        if (!azienda_)
            throw Error(errnum::InvalidProcedureCall, "No current company");
        if (!fileIni_)
            return;
        fileIni_->Azienda = azienda_->Azienda;
        // Still the company the start-up picked: it follows the settings as
        // read, and is not written over a later change of them.
        if (codiceAziendaAvvio_ && core::Trim(*codiceAziendaAvvio_) == core::Trim(azienda_->Azienda))
            fileIni_->ComeLetto("Azienda");
    });
    if (!core::G().ModalitaSilenziosa)
        err.step([&] {
            if (!fileIni_ || fileIni_->Save())
                return;
            const auto& rifiutate = fileIni_->ChiaviRifiutate();
            if (!rifiutate.empty() && fileIni_->ErroreSalvataggio() == fileIni_->ValoriRifiutati()) {
                std::string chiavi;
                for (const auto& chiave : rifiutate)
                    chiavi += (chiavi.empty() ? "" : ", ") + chiave;
                erroreImpostazioni = "the settings " + chiavi +
                                     " were not saved: the settings file cannot hold " +
                                     (rifiutate.size() == 1 ? "its value" : "their values") +
                                     " (a line break or a NUL character); every other setting was saved";
            } else {
                erroreImpostazioni = "the settings could not be saved: " + fileIni_->ErroreSalvataggio();
            }
        });
    // What an earlier save left waiting and this start-up could not write
    // is said at every end until it is written.
    if (!erroreSospeso_.empty())
        erroreImpostazioni += (erroreImpostazioni.empty() ? "" : "; ") + erroreSospeso_;
    fileIni_.reset();
    ordine_.reset();
    aziende_.reset();
    azienda_.reset();
    manifestazioni_.reset();
    manifestazione_.reset();
    cronometro_.reset();
    return erroreImpostazioni;
}

std::shared_ptr<model::AziendaManifestazione> CKALDU::AziendaManifestazione() {
    if (!aziendaManifestazione_)
        aziendaManifestazione_ = std::make_shared<model::AziendaManifestazione>();
    return aziendaManifestazione_;
}

std::shared_ptr<model::Manifestazioni> CKALDU::Manifestazioni() {
    if (!manifestazioni_)
        manifestazioni_ = std::make_shared<model::Manifestazioni>();
    return manifestazioni_;
}

std::shared_ptr<model::Manifestazione> CKALDU::Manifestazione() {
    core::SkipOnError err;
    // The held list is used as it is: it is not created here.
    err.step([&] {
        const auto& elenco = presente(manifestazioni_, "event list");
        manifestazione_ = elenco.Item(elenco.Count());
    });
    err.step([&] {
        const int32_t attiva = presente(manifestazione_, "current event").ManifestazioneAttiva();
        manifestazione_ = presente(manifestazioni_, "event list").Item(codiceComeChiave(attiva));
    });
    return manifestazione_;
}

std::string CKALDU::GETKEYRAG(std::string_view Stringa) {
    std::string chiave(80, ' ');
    std::size_t presi = 0;
    // Judged by the character's code in the Windows ANSI code page.
    for (unsigned char c : platform::utf8ToCp1252(Stringa)) {
        char preso = 0;
        if (c == ' ' || (c >= '0' && c <= '9') || (c >= 64 && c <= 90))
            preso = static_cast<char>(c);
        else if (c >= 'a' && c <= 'z')
            preso = static_cast<char>(c - 32);
        if (!preso)
            continue;
        // Only 80 characters fit; the rest of a longer key is dropped.
        if (presi < chiave.size())
            chiave[presi] = preso;
        ++presi;
    }
    return chiave;
}

// A store of the settings file killed half-way is settled on the side the
// configuration database committed, and the file read again when that
// wrote it.
void CKALDU::settleSettings() {
    try {
        if (ConcludiImpostazioniInSospeso(presente(fileIni_, "settings").NomeFile()))
            fileIni_->Load();
    } catch (const Error& e) {
        erroreSospeso_ = e.what();
        throw;
    }
}

std::span<const DatabaseAvvio> DatabaseDiAvvio() {
    return kModelli;
}

std::string FileImpostazioniAvvio() {
    return std::string(kCartellaPredefinita) + "\\Kaldu.ini";
}

void VerificaImpostazioniAvvio() {
    const std::string nome = FileImpostazioniAvvio();
    const auto file = core::PercorsoImpostazioni(nome);  // a link out of the root, a loop: refused
    // A link to nothing is no missing file (a share not mounted yet): the
    // station would run on defaults and save them where the link points.
    if (const auto link = platform::resolvePath(nome); linkVersoNulla(link))
        throw Error(errnum::PathFileAccess, "the settings file " + nome + ": " +
                                                platform::messageText(platform::Message::LinkDangling,
                                                                      {link.string(), file.string()}) +
                                                "; nothing was started on it");
    if (!platform::IniDocument::loadOrNew(file))
        throw Error(errnum::PathFileAccess, "the settings file " + nome + " (" + file.string() +
                                                ") cannot be read; nothing was started on it");
}

std::string CartellaDatiAvvio() {
    VerificaImpostazioniAvvio();
    core::FileINI ini(FileImpostazioniAvvio());
    ini.Load();
    return ini.INIApp_Path;
}

std::vector<std::string> DatabaseCartellaDati(const std::string& cartella) {
    std::vector<std::string> percorsi;
    for (const char* database : kDatabaseCartellaDati)
        percorsi.push_back(platform::joinWindowsPath(cartella, database));
    return percorsi;
}

void VerificaDatabaseAvvio(const std::string& cartella) {
    std::vector<std::string> percorsi;
    for (const auto& m : kModelli)
        percorsi.push_back(m.cercato);
    for (auto& p : DatabaseCartellaDati(cartella))
        percorsi.push_back(std::move(p));
    for (const auto& percorso : percorsi) {
        std::filesystem::path file;
        try {
            file = platform::resolvePath(percorso);
        } catch (const Error&) {
            continue;  // no such place: nothing there to reach
        }
        if (linkVersoNulla(file)) {
            std::error_code ec;
            const auto meta = std::filesystem::read_symlink(file, ec);
            throw Error(errnum::PathFileAccess, "the database " + percorso + " is a link to " +
                                                    meta.string() +
                                                    ", which cannot be reached; nothing was started on it");
        }
    }
}

void VerificaLinkModello(const std::string& modello) {
    const auto file = platform::resolvePath(modello);
    std::filesystem::path meta;
    try {
        meta = platform::finalTarget(file);  // a link out of the root, a loop
    } catch (const Error& e) {
        throw Error(e.number(), "the template " + modello + ": " + e.what());
    }
    if (linkVersoNulla(file))
        throw Error(errnum::PathFileAccess, "the template " + modello + ": " +
                                                platform::messageText(platform::Message::LinkDangling,
                                                                      {file.string(), meta.string()}));
}

void VerificaModello(const std::string& modello) {
    VerificaLinkModello(modello);
    const auto file = platform::resolvePath(modello);
    std::error_code ec;
    if (std::filesystem::exists(file, ec))
        storage::checkOpensAsDatabase(file);
}

void VerificaModelliAvvio() {
    for (const auto& t : storage::Templates())
        VerificaLinkModello(t.windowsPath);
    for (const auto& m : kModelli) {
        if (platform::FileExists(m.cercato))
            continue;  // kept as it is: its template is not copied
        try {
            VerificaModello(m.modello);
        } catch (const Error& e) {
            throw Error(e.number(), std::string("the database ") + m.copia +
                                        " cannot be made from its template " + m.modello + ": " + e.what() +
                                        "; nothing was started on it");
        }
    }
}

void PreparaDatabaseAvvio(const DatabaseAvvio& m) {
    if (platform::FileExists(m.cercato))
        return;  // matched without regard to case
    if (linkVersoNulla(platform::resolvePath(m.cercato)))
        throw Error(errnum::PathFileAccess,
                    std::string("the database ") + m.cercato + " is a link to nothing");
    // The template belongs to the installation; one that is missing is
    // built from its schema, so the first start already has its database
    // and not only the next one. One that does not open as a database, or
    // a link to nothing, is never copied (nor built through the link).
    VerificaModello(m.modello);
    storage::EnsureTemplate(m.schema);
    platform::FileCopy(m.modello, m.copia);
}

CKALDU& Applicazione() {
    auto& g = core::G();
    if (!g.ApplicazioneGlobale)
        g.ApplicazioneGlobale = std::make_shared<CKALDU>();
    return *g.ApplicazioneGlobale;
}

void ChiudiApplicazione() {
    auto& g = core::G();
    if (!g.ApplicazioneGlobale)
        return;
    const std::string errore = g.ApplicazioneGlobale->Chiudi();
    g.ApplicazioneGlobale.reset();
    if (!errore.empty())
        throw Error(errnum::PathFileAccess, errore);
}

CKALDU& RinnovaApplicazione() {
    auto& g = core::G();
    // The old object's shutdown (settings written) runs before the new
    // object's start-up reads them. What it could not save (the current
    // company it held among it) is said; the caller goes on with the
    // settings as the file holds them.
    if (g.ApplicazioneGlobale) {
        const std::string errore = g.ApplicazioneGlobale->Chiudi();
        if (!errore.empty())
            std::cerr << "kaldu: before the settings were read again, " << errore << std::endl;
    }
    g.ApplicazioneGlobale.reset();
    g.ApplicazioneGlobale = std::make_shared<CKALDU>();
    return *g.ApplicazioneGlobale;
}

}  // namespace kaldu::model

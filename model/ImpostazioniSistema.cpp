// The system settings window's rules.
#include "model/ImpostazioniSistema.h"

#include "core/FileINI.h"
#include "core/Globals.h"
#include "core/Messaggio.h"
#include "core/OnError.h"
#include "core/Vb.h"
#include "model/CKALDU.h"
#include "platform/Desktop.h"
#include "platform/Error.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/cp1252.h"

#include <filesystem>
#include <system_error>

namespace kaldu::model {

namespace {

namespace fs = std::filesystem;

// The window's own messages beside the ones the system has always shown.
constexpr const char* kCartellaDBObbligatoria = "Locazione DataBase obbligatoria";
// The messages ending in a blank are prefixes: the code that shows them appends the path
// concerned.
constexpr const char* kCartellaDBNonValida = "Locazione DataBase non valida: ";
constexpr const char* kFuoriArchivio = "La cartella scelta non e' tra gli archivi: ";
constexpr const char* kCartellaXmlMancante = "La cartella del file XML non esiste: ";
constexpr const char* kImpostazioniNonSalvate = "Impostazioni non salvate: impossibile scrivere il file ";

constexpr const char* kFileXmlPredefinito = "kaldu.xml";
constexpr const char* kFiltroXml = "XML (*.xml)";

// A path of blanks alone counts as not set. The trim serves the test only; the stored path is not
// altered.
bool nonImpostato(const std::string& percorso) {
    return core::Trim(percorso).empty();
}

bool haACapo(const std::string& s) {
    return s.find_first_of("\r\n") != std::string::npos;
}

// Why a value cannot be written to the settings file under `chiave`, or nothing.
std::optional<std::string> valoreNonAmmesso(const std::string& chiave, const std::string& valore) {
    return core::ValoreNonAmmesso(chiave, valore);
}

// The shown values' options and codes: "1" to "4" are options 0 to 3.
int opzioneDaCodice(const std::string& codice, int primo) {
    // `primo` is the code of option 0. With primo 1 (terminal type) "2" gives option 1 and "5"
    // gives 4, which is out of range and so -1; with primo 0 (port) "3" gives option 3.
    const std::string c = core::Trim(codice);
    if (c.size() != 1 || c[0] < '0' || c[0] > '9')
        return -1;
    const int i = c[0] - '0' - primo;
    return i >= 0 && i <= 3 ? i : -1;
}

// Throws when the application object has no settings, so each caller runs it inside a SkipOnError
// step or a try block.
core::FileINI& impostazioni() {
    auto ini = Applicazione().FileINI();
    if (!ini)
        throw Error(errnum::InvalidProcedureCall, "No settings object");
    return *ini;
}

// The data folder as "Conferma" takes it: a folder inside the data root,
// made when missing. The reason it is refused, or nothing.
std::optional<std::string> verificaCartellaDB(const std::string& testo) {
    const std::string t = core::Trim(testo);
    if (t.empty())
        return std::string(kCartellaDBObbligatoria);
    // Checked before the folder is made: a refused name leaves no folder.
    if (auto rifiuto = valoreNonAmmesso("AppPath", t))
        return rifiuto;
    try {
        const fs::path host = platform::resolvePath(t);
        std::error_code ec;
        // A folder that is already there is accepted as it is. The error_code overloads turn a
        // file system failure into the refusal below instead of an exception.
        if (fs::is_directory(host, ec))
            return std::nullopt;
        // Missing parent folders are made as well. A path that exists but is no folder, such as a
        // file, is not created over and falls through to the refusal.
        if (!fs::exists(host, ec) && fs::create_directories(host, ec) && !ec)
            return std::nullopt;
        return kCartellaDBNonValida + t;
    } catch (const Error&) {
        // A path that resolvePath rejects by throwing becomes an ordinary refusal, so conferma can
        // show it as a message.
        return kCartellaDBNonValida + t;
    }
}

// Every text of the settings written by "Conferma" with its key.
std::optional<std::string> valoreRifiutato(const core::FileINI& ini) {
    // Each text is paired with the key it is checked under. A new text setting that conferma fills
    // belongs here too, so that it is checked before the save.
    const std::pair<const char*, const std::string*> valori[] = {
        {"AppPath", &ini.INIApp_Path},
        {"FontName", &ini.AppFontName},
        {"FontSize", &ini.AppFontSize},
        {"Azienda", &ini.Azienda},
        {"PathApache", &ini.AppPathExportApache},
        {"IOSLungBarcodeArticolo", &ini.AppLungBarcodeArticolo},
        {"IOSLungBarcodeColore", &ini.AppLungBarcodeColore},
        {"IOSLungBarcodeCliente", &ini.AppLungBarcodeCliente},
        {"IOSLungBarcodeListino", &ini.AppLungBarcodeListino},
        {"IOSLungBarcodeSerie", &ini.AppLungBarcodeSerie},
        {"IOSAziendaMobile", &ini.AppAziendaMobile},
    };
    // The first refusal ends the search, so the user sees one reason at a time; the settings
    // object's own check runs only when all of these pass.
    for (const auto& [chiave, valore] : valori)
        if (auto rifiuto = valoreNonAmmesso(chiave, *valore))
            return rifiuto;
    return ini.PrimoValoreNonAmmesso();
}

}  // namespace

// Takes the option's index, not the stored code: code "2" is option 1 and shows the port.
bool PortaVisibile(int tipoTerm) {
    return tipoTerm == 1 || tipoTerm == 3;
}

bool OperatoriVisibile(int tipoTerm) {
    return tipoTerm == 2;
}

int16_t CopieDaTesto(const std::string& testo) {
    const std::string t = core::Trim(testo);
    // At most four digits keeps the value within 9999, so stoi cannot overflow and the cast to 16
    // bits loses nothing. "0012" gives 12, while "0" and "12345" both give 2.
    if (t.empty() || t.size() > 4 || t.find_first_not_of("0123456789") != std::string::npos)
        return 2;
    const int n = std::stoi(t);
    return static_cast<int16_t>(n < 1 ? 2 : n);
}

void ImpostazioniSistema::ShowDocument() {
    auto& g = core::G();
    core::SkipOnError passi;
    // Loading is a step of its own: when it fails, the next step still sets the globals from what
    // the settings object holds.
    passi.step([] { impostazioni().Load(); });
    passi.step([&] {
        const auto& ini = impostazioni();
        g.LinguaCorrente = ini.Lingua;
        g.TipoImportazioneCorrente = ini.AppTipoImportazione;
        g.TipoTerminaleCorrente = ini.AppTipoTerm;
        g.PortaComCorrente = ini.AppComPort;
        g.VelocitaComCorrente = ini.AppComSpeed;
        g.FontNomeCorrente = ini.AppFontName;
        g.FontDimensioneCorrente = ini.AppFontSize;
        g.FontGrassettoCorrente = ini.AppFontBold;
        g.FontCorsivoCorrente = ini.AppFontItalic;
        g.ColoreTestoCorrente = ini.AppForeColor;
        g.ColoreSfondoCorrente = ini.AppBackColor;
        g.AziendaIniCorrente = ini.Azienda;
        // A number of copies beyond 16 bits is an overflow, as VB's
        // narrowing is: the global keeps what it held, the others are set.
        core::SkipOnError().step([&] { g.NumeroCopieCorrente = core::CInt(ini.AppNumeroCopie); });
        g.DispositivoIOSCorrente = ini.AppIOSDevice;
        g.PercorsoEsportazioneXml = ini.AppPathExportApache;
        g.LunghezzaBarcodeArticolo = ini.AppLungBarcodeArticolo;
        g.LunghezzaBarcodeColore = ini.AppLungBarcodeColore;
        g.LunghezzaBarcodeCliente = ini.AppLungBarcodeCliente;
        g.LunghezzaBarcodeListino = ini.AppLungBarcodeListino;
        g.LunghezzaBarcodeSerie = ini.AppLungBarcodeSerie;
        g.AziendaMobileCorrente = ini.AppAziendaMobile;
    });
}

bool ImpostazioniSistema::impostazioniAttive() const {
    return core::G().TipoImportazioneCorrente != 9;
}

PaginaImpostazioni
ImpostazioniSistema::MostraImpostazioni(const PaginaImpostazioni& attuale,
                                        const std::optional<LunghezzePredefinite>& predefinite) {
    const auto& g = core::G();
    // conferma writes these copies to the file and back to the globals, so this method must have
    // run on the same object first; otherwise empty font values would be saved.
    fontNome_ = g.FontNomeCorrente;
    fontDimensione_ = g.FontDimensioneCorrente;
    fontGrassetto_ = g.FontGrassettoCorrente;
    fontCorsivo_ = g.FontCorsivoCorrente;
    coloreTesto_ = g.ColoreTestoCorrente;
    coloreSfondo_ = g.ColoreSfondoCorrente;

    // Starting from the page as it stands means a control whose global holds no valid option keeps
    // its present choice.
    PaginaImpostazioni p = attuale;
    if (g.LinguaCorrente >= 1 && g.LinguaCorrente <= 6)
        p.lingua = g.LinguaCorrente;
    p.importazione = g.TipoImportazioneCorrente == 9 ? -1 : g.TipoImportazioneCorrente;
    // Terminal codes count from 1 and port codes from 0, hence the different second argument: "1"
    // is option 0 for the terminal but option 1 for the port.
    if (const int t = opzioneDaCodice(g.TipoTerminaleCorrente, 1); t >= 0)
        p.tipoTerm = t;
    if (const int c = opzioneDaCodice(g.PortaComCorrente, 0); c >= 0)
        p.porta = c;
    // The click rule runs only on a real change because it can open the file chooser. Its result,
    // not the global's earlier value, goes to the box, as a cancelled choice clears it again.
    if (g.DispositivoIOSCorrente != p.ios)
        p.ios = clickIOS(g.DispositivoIOSCorrente, predefinite);
    for (int i = 0; i < static_cast<int>(kVelocitaCom.size()); ++i)
        if (g.VelocitaComCorrente == kVelocitaCom[i]) {
            p.velocita = i;
            break;
        }
    // No positive number of copies shows as 2, the same fallback CopieDaTesto uses when the box is
    // read back.
    p.copie = g.NumeroCopieCorrente > 0 ? std::to_string(g.NumeroCopieCorrente) : "2";
    // Without a settings object the step is skipped and the page keeps the data folder it had.
    core::SkipOnError().step([&] { p.pathDB = impostazioni().INIApp_Path; });
    return p;
}

bool ImpostazioniSistema::clickIOS(bool selezionata, const std::optional<LunghezzePredefinite>& predefinite) {
    auto& g = core::G();
    // Written to the global at once, not kept in the page: conferma takes the device flag, the
    // export path and the barcode lengths from the globals.
    g.DispositivoIOSCorrente = selezionata;
    if (predefinite) {
        // The order must match LunghezzePredefinite, since the two arrays are paired by index. The
        // series length has no default and is left out.
        std::string* lunghezze[] = {&g.LunghezzaBarcodeArticolo, &g.LunghezzaBarcodeColore,
                                    &g.LunghezzaBarcodeCliente, &g.LunghezzaBarcodeListino};
        // Only a length that reads as zero, an empty one included, takes its default; a "13"
        // already set stays. This happens before the test below, so clearing the box fills the
        // lengths too.
        for (std::size_t i = 0; i < 4; ++i)
            if (core::Val(*lunghezze[i]) == 0)
                *lunghezze[i] = (*predefinite)[i];
    }
    if (!selezionata)
        return false;
    // The chooser opens only when no export path is set. If the user then leaves without one, the
    // flag set above is taken back, so the device is not left on without a path.
    if (nonImpostato(g.PercorsoEsportazioneXml) && !ScegliPathApache()) {
        g.DispositivoIOSCorrente = false;
        return false;
    }
    return true;
}

bool ImpostazioniSistema::ScegliPathApache() {
    auto& g = core::G();
    // A cancelled dialog gives back the current path, so cancelling counts as success when a path
    // was already set, and the message appears only when there is still none.
    g.PercorsoEsportazioneXml = CercaCartellaPC();
    if (!nonImpostato(g.PercorsoEsportazioneXml))
        return true;
    platform::showMessageBox(kPathXmlObbligatorio, core::kTitoloApplicazione, platform::MB_OK);
    return false;
}

std::string ImpostazioniSistema::CercaCartellaPC() {
    const std::string attuale = core::G().PercorsoEsportazioneXml;
    std::string cartella;
    std::string nome = kFileXmlPredefinito;
    if (!nonImpostato(attuale)) {
        // The current path is split so that the dialog opens on its folder with its file name
        // proposed; with no path set, the name is kaldu.xml.
        const auto parti = platform::splitWindowsPath(attuale);
        nome = parti.name;
        core::SkipOnError().step([&] { cartella = platform::resolvePath(parti.folder).string(); });
    }
    // Reached with an empty folder when no path was set or when its folder could not be resolved;
    // the application's folder is then the starting point.
    if (cartella.empty())
        core::SkipOnError().step(
            [&] { cartella = platform::resolvePath(core::G().PercorsoApplicazione).string(); });
    const std::string scelto = platform::desktop().chooseSaveFile("", cartella, nome, kFiltroXml);
    if (scelto.empty())
        return attuale;
    const std::string windows = platform::windowsPath(scelto);
    // An empty result means the choice has no Windows form. A line break is refused here because
    // the settings file could not hold it.
    if (windows.empty() || haACapo(windows)) {
        core::Messaggio(kFuoriArchivio + scelto);
        return attuale;
    }
    std::error_code ec;
    // The test is on the parent folder, as the file itself need not exist yet. It uses the host
    // path from the dialog, while the Windows form is what is returned and stored.
    if (!fs::is_directory(fs::path(scelto).parent_path(), ec)) {
        core::Messaggio(kCartellaXmlMancante + windows);
        return attuale;
    }
    return windows;
}

std::string ImpostazioniSistema::scegliCartellaDB(const std::string& attuale) {
    std::string inizio;
    // If the current folder cannot be resolved, the step is skipped and the chooser gets an empty
    // starting folder.
    core::SkipOnError().step([&] { inizio = platform::resolvePath(core::Trim(attuale)).string(); });
    const std::string scelta = platform::desktop().chooseFolder(kTitoloCartellaDB, inizio);
    if (scelta.empty())
        return attuale;
    // The chooser gives a path of its own: no NUL-filled buffer to cut.
    const std::string windows = core::Trim(platform::windowsPath(scelta));
    // The message shows the host path as chosen, since there is no Windows path to show.
    if (windows.empty()) {
        core::Messaggio(kFuoriArchivio + scelta);
        return attuale;
    }
    return windows;
}

bool ImpostazioniSistema::conferma(const PaginaImpostazioni& p) {
    if (const auto rifiuto = verificaCartellaDB(p.pathDB)) {
        core::Messaggio(*rifiuto);
        return false;
    }
    core::FileINI* ini = nullptr;
    try {
        ini = &impostazioni();
    } catch (const Error& e) {
        core::Messaggio(e.what());
        return false;
    }
    auto& g = core::G();
    // The page's values, as the globals will hold them once the file is
    // written: until then neither the globals nor the settings change.
    const int16_t lingua = p.lingua >= 1 && p.lingua <= 6 ? static_cast<int16_t>(p.lingua) : g.LinguaCorrente;
    // Anything but option 0 is saved as 1, including -1, the page's value when no import kind is
    // chosen.
    const int16_t importazione = p.importazione == 0 ? 0 : 1;
    const std::string porta = p.porta >= 0 && p.porta <= 3 ? std::to_string(p.porta) : g.PortaComCorrente;
    // With no speed chosen the first entry, 115200, is used, so the index stays within the list.
    const std::string velocita = kVelocitaCom[p.velocita >= 0 && p.velocita < 5 ? p.velocita : 0];
    // The inverse of opzioneDaCodice with primo 1: option 0 is saved as "1" and option 3 as "4".
    // An option out of range keeps the global's code.
    const std::string tipoTerm =
        p.tipoTerm >= 0 && p.tipoTerm <= 3 ? std::to_string(p.tipoTerm + 1) : g.TipoTerminaleCorrente;
    const int16_t copie = CopieDaTesto(p.copie);

    // The new values go into a copy, so a refusal or a failed save leaves the live settings
    // untouched, and settings not assigned below keep their values.
    core::FileINI nuovo = *ini;
    nuovo.Lingua = lingua;
    nuovo.AppFontName = fontNome_;
    nuovo.AppFontSize = fontDimensione_;
    nuovo.AppFontBold = fontGrassetto_;
    nuovo.AppFontItalic = fontCorsivo_;
    nuovo.AppForeColor = coloreTesto_;
    nuovo.AppBackColor = coloreSfondo_;
    nuovo.AppTipoImportazione = importazione;
    nuovo.AppTipoTerm = tipoTerm;
    nuovo.AppComPort = porta;
    nuovo.AppComSpeed = velocita;
    nuovo.AppNumeroCopie = copie;
    // The page has no control for the company, so the global's value is written; the same holds
    // for the export path, barcode lengths and mobile company below.
    nuovo.Azienda = g.AziendaIniCorrente;
    nuovo.INIApp_Path = core::Trim(p.pathDB);
    nuovo.AppIOSDevice = g.DispositivoIOSCorrente;
    nuovo.AppPathExportApache = g.PercorsoEsportazioneXml;
    nuovo.AppLungBarcodeArticolo = g.LunghezzaBarcodeArticolo;
    nuovo.AppLungBarcodeColore = g.LunghezzaBarcodeColore;
    nuovo.AppLungBarcodeCliente = g.LunghezzaBarcodeCliente;
    nuovo.AppLungBarcodeListino = g.LunghezzaBarcodeListino;
    nuovo.AppLungBarcodeSerie = g.LunghezzaBarcodeSerie;
    nuovo.AppAziendaMobile = g.AziendaMobileCorrente;
    // Checks the whole copy, so a bad value that came from a global stops the save as well as one
    // typed in the page.
    if (const auto rifiuto = valoreRifiutato(nuovo)) {
        core::Messaggio(*rifiuto);
        return false;
    }
    // The file is one file replaced whole: written, or left as it was. A
    // file that was not written keeps the window open and the application
    // object as it is, since a new one would read the old file.
    if (!nuovo.Save()) {
        core::Messaggio(kImpostazioniNonSalvate + nuovo.NomeFile() + " (" + nuovo.ErroreSalvataggio() + ")");
        return false;
    }
    *ini = nuovo;

    // From here on nothing is refused: the file is written, and the globals take the same values
    // that were saved.
    g.LinguaCorrente = lingua;
    g.TipoImportazioneCorrente = importazione;
    g.PortaComCorrente = porta;
    g.VelocitaComCorrente = velocita;
    g.TipoTerminaleCorrente = tipoTerm;
    g.NumeroCopieCorrente = copie;
    g.FontNomeCorrente = fontNome_;
    g.FontDimensioneCorrente = fontDimensione_;
    g.FontGrassettoCorrente = fontGrassetto_;
    g.FontCorsivoCorrente = fontCorsivo_;
    g.ColoreTestoCorrente = coloreTesto_;
    g.ColoreSfondoCorrente = coloreSfondo_;
    g.ConfigurazioneAperta = false;

    // Comes last because the new application object reads the saved file. `ini` refers to the
    // settings of the object being replaced, so it must not be used after this call.
    RinnovaApplicazione();
    return true;
}

}  // namespace kaldu::model

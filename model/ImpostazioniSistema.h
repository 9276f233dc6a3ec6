// The rules of the system settings window, with no widgets: the home screen
// (the INI file read into the run-time globals), the settings page filled
// from the globals and written back on "Conferma" (settings saved, the
// application object released and built again), the terminal-type and
// iOS-device rules, and the choice of the mobile-app file and of the data
// folder.
//
// Safety: the data folder becomes the next application object's data
// folder, so "Conferma" refuses one that is not a folder inside the data
// root (or cannot be made there); no value written to the INI file may hold
// a line break or a character Windows-1252 (the file's code page) has no
// byte for; a refused page saves nothing. A mobile-app file newly chosen
// must lie in an existing folder.
#pragma once

#include "core/FileINI.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace kaldu::model {

// The entries of cmbComSpeed, in order.
inline constexpr std::array<const char*, 5> kVelocitaCom = {"115200", "57600", "38400", "19200", "9600"};
// The folder chooser's title (with its trailing blank).
inline constexpr const char* kTitoloCartellaDB = "Locazione DataBase ";
inline constexpr const char* kPathXmlObbligatorio = "Path XML Apache obbligatorio";

// The controls of the settings page.
struct PaginaImpostazioni {
    int lingua = 0;         // OptLingua 1 to 6; 0 when none is chosen
    int importazione = -1;  // OptImportazione 0 or 1; -1 when none is chosen
    int tipoTerm = -1;      // OptTipoTerm 0 to 3
    int porta = -1;         // optPort 0 to 3
    int velocita = -1;      // entry of cmbComSpeed; -1 when none is chosen
    std::string copie;      // txtCopie
    bool ios = false;       // CheckIOSDevice
    std::string pathDB;     // txtPathDB
};

// Terminal type option -> what the page shows: the port group for the two
// Denso types, "Operatori" for the PDA.
bool PortaVisibile(int tipoTerm);
bool OperatoriVisibile(int tipoTerm);

// The copies box as "Conferma" reads it: its whole number; an empty box,
// one holding anything but digits, or a value below 1 give 2.
int16_t CopieDaTesto(const std::string& testo);

// The four default barcode lengths held by the shell's mobile-device
// parameter window (article, colour, customer, price list).
using LunghezzePredefinite = std::array<std::string, 4>;

class ImpostazioniSistema {
public:
    // The home screen: FileINI.Load of the application object's settings
    // and the globals set from it. Skip-on-error.
    void ShowDocument();
    // The settings icon is enabled unless the import kind read is 9.
    bool impostazioniAttive() const;

    // The settings icon: the font and colour globals copied aside, and the
    // page's controls as the globals give them. `attuale` is the page as it
    // stands (a speed not among the entries keeps the entry chosen before).
    // When the iOS box changes, its click rule runs (with `predefinite`).
    PaginaImpostazioni MostraImpostazioni(const PaginaImpostazioni& attuale,
                                          const std::optional<LunghezzePredefinite>& predefinite);

    // The iOS box clicked (or set by the page) to `selezionata`: returns
    // the box's state afterwards, false when an export path was needed and
    // none was chosen.
    bool clickIOS(bool selezionata, const std::optional<LunghezzePredefinite>& predefinite);
    // "Percorso": the export path chosen; false (message shown) when none.
    bool ScegliPathApache();
    // The mobile-app file chosen in a save dialog, as a Windows path; the
    // current value when cancelled or when the choice is refused.
    std::string CercaCartellaPC();
    // "Scegli": the chosen data folder as a Windows path with its blanks
    // removed, or `attuale` when cancelled or outside the data root.
    std::string scegliCartellaDB(const std::string& attuale);

    // "Conferma": false (message shown, nothing saved, nothing changed) when
    // the data folder or a value to be written is refused, or when the
    // settings file cannot be written; otherwise the file is saved, the
    // globals and the settings set and the application object built again;
    // the window then hides the page and runs ShowDocument.
    bool conferma(const PaginaImpostazioni& pagina);

private:
    std::string fontNome_;
    std::string fontDimensione_;
    bool fontGrassetto_ = false;
    bool fontCorsivo_ = false;
    core::ValoreColore coloreTesto_;
    core::ValoreColore coloreSfondo_;
};

}  // namespace kaldu::model

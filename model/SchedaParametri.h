// The rules of the general parameters window, with no widgets: the value
// and the visibility of every control, the load from the shared objects,
// the rules of the check boxes and option groups, the number boxes, the
// hand-off to the back-office dialog and "Conferma". The window only binds
// its controls to this object and shows it again after each change.
//
// It works on the shared objects themselves, as the shell hands them over:
// ParametriGeneraliCorrenti, MastriCorrenti and the application object's
// FileINI and Aziende, for the company AziendaCorrente at the event
// ManifestazioneCorrente; the host company code belongs to the company
// AziendaSelezionata. The load's adjustments (standard quantity by company
// type, operator code by terminal type, the switches of a type-3 company)
// stay in those objects even when the window is closed with "Chiudi".
//
// "Conferma" first checks the grid and the number boxes: a number beyond
// its field's range is refused with the box and the range named, nothing
// stored and the window kept open with what was typed (a text that is no
// number at all leaves its field as it was, as it always has).
//
// "Conferma" stores the master accounts, the parameters and the host
// company code in one unit of work of the configuration database, with the
// station settings it changed set into the settings file as it is then,
// recorded before the unit commits and written right after it
// (model/SalvataggioImpostazioni.h): either everything is stored, or
// nothing is (the settings file as it was, the shared objects as they
// were), the failure is shown and the window stays open. A configuration
// database held by another process is waited for, shown, up to two
// minutes, as every write does. A process killed between the commit and
// the writing of the file leaves its keys waiting for the next store or
// start-up, which sets them.
#pragma once

#include "model/GrigliaMastri.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kaldu::model {

inline constexpr const char* kTitoloParametri = "    Numerazione Offerte e Impostazione Controlli";
inline constexpr const char* kCaptionParametri = "Parametri Generali";

// The explanation of "Aggiunta automatica della serie nel codice colore".
std::string SpiegazioneCntSerie(int16_t lingua);

// A key typed in a number box: digits and Enter pass; any other key is
// discarded (set to 0) and true is returned for the beep.
bool TastoNumeroRifiutato(int16_t& KeyAscii);
// A number box as it leaves: the trimmed text of its leading number ("0"
// for an empty box).
std::string NumeroInUscita(const std::string& testo);

// What the back-office dialog is given and hands back.
struct ValoriCommerciale {
    std::string CodiceWorkstation;
    std::string EmailMittente;
    std::string CodiceDitta;
    std::string PrefissoTestDitta;
};
// The reason the dialog's values cannot be taken, "" when they can: a line
// break or a "|" in any of them, a prefix that is not two characters, a
// code longer than three characters (or shorter, after a prefix).
std::string ControllaValoriCommerciale(const ValoriCommerciale& v);

class SchedaParametri;
class ParametriGenerali;

// A number box of the window: its control, the words beside it, its text
// in the window's state, and the whole-number field it is stored into with
// the range that field holds.
struct CasellaNumero {
    const char* nome;
    const char* etichetta;
    const std::string& (*testo)(const SchedaParametri&);
    std::int32_t ParametriGenerali::*campo;
    std::int64_t minimo, massimo;
};
// Every number box of the window, in the order "Conferma" stores them.
const std::array<CasellaNumero, 4>& CaselleNumero();

class SchedaParametri {
public:
    // Loading: steps up to the reload of the master accounts. The window
    // shows the controls, calls ImpostaForm, then caricaGriglia.
    void carica();
    // Builds the grid's rows from MastriCorrenti and ends the load.
    void caricaGriglia();

    bool InCaricamento = false;
    bool GestioneLinee = false;

    // General parameters.
    bool Par_AreaVendita = false;
    bool Par_TCC = false;
    bool Par_CntSerie = false;
    bool Par_GestioneCC = false;
    bool Par_GestioneSerieAlfanumeriche = false;
    bool Par_DescrArticoloSuTerminalino = false;
    std::string txtSegnalazioneScelte;
    std::string txtLungMaxTaglio;
    int optStampa = -1;  // index chosen, -1 none
    int Par_ArtCol = -1;
    std::array<std::string, 2> txtMilioni;
    std::array<std::string, 3> txtRappr;
    bool Obb_Agente = false;
    bool Obb_Nazione = false;
    bool Obb_codfis = false;
    bool Par_EsportazionePerAgente = false;

    // Station settings.
    bool Par_GestioneTirFC = false;
    std::string captionGestioneTirFC = "Gestione Tirelle";
    int optTir = -1;
    std::string qtaStd;
    bool chkCodiceOperatore = false;
    bool Par_StampaSchClienteInfoStagPrec = false;
    bool Par_EsportazioneBrondavisse = false;
    std::string txtCodiceWorkstation;
    std::string txtEmailMittenteBrondavisse;
    std::string txtCodiceDittaVorsep;
    std::string tagCodiceDittaVorsep;  // the test-company prefix

    // The lines of the company in the event, "code description".
    std::vector<std::string> cmbLinea;

    // Which controls are shown.
    struct Visibili {
        bool Par_TCC = true;
        bool Par_GestioneCC = true;
        bool Par_GestioneSerieAlfanumeriche = true;
        bool Par_GestioneTirFC = true;
        bool frameTir = true;
        bool frameQtaStd = true;
        bool chkCodiceOperatore = true;
        bool txtLungMaxTaglio = true;
        bool FrameLinee = false;  // with the grid's line column
    } visibili;

    GrigliaMastri griglia;

    // The rules of a user's action (the load applies the first ones too).
    void scegliOptTir(int indice);
    void impostaGestioneTirFC(bool v);
    void impostaGestioneCC(bool v);
    void impostaTCC(bool v);
    // A click on the box: the explanation when it ends up ticked, unless
    // the window is loading.
    void cliccatoCntSerie(bool v);

    // The mouse released on "Gestione commerciale": when the box is then
    // ticked, the dialog is asked (`dialogo`, the shell's
    // AggiornaConfigurazione) and its answer taken.
    using DialogoCommerciale = std::function<std::string(const ValoriCommerciale&)>;
    void rilascioEsportazioneBrondavisse(const DialogoCommerciale& dialogo);
    // The dialog's answer "user|email|[prefix]code" or "ANNULLA|...".
    void applicaRispostaCommerciale(const std::string& risposta);

    // "Conferma", after the grid's rows are in griglia.DatiGriglia: true
    // when everything was stored (the window closes).
    bool conferma();
    // The refusal of the number boxes holding a number beyond their field's
    // range, each named with the range; "" when every box can be stored.
    std::string ControllaNumeri() const;

private:
    bool salva();
    void impostaParametri();
    void impostaStazione();
    void scriviDitta();
};

}  // namespace kaldu::model

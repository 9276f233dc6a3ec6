// The system's shared state: the globals every subsystem reads and the shell
// sets before it calls them. They keep the names the whole system uses and
// live here, in one place, so that tests can reset them between cases.
//
// Object-valued globals hold shared references; their classes live in the
// model and are only declared here, so that this library stays below it.
#pragma once

#include "core/FileINI.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace kaldu::storage {
class Database;
class TableRecordset;
}  // namespace kaldu::storage

namespace kaldu::model {
class CKALDU;
class ParametriGenerali;
class ParametriStampa;
class Mastri;
class Manifestazione;
class CSearchClient;
}  // namespace kaldu::model

namespace kaldu::core {

// Keys compare without regard to case, as VB's Collection does.
struct CaseInsensitiveLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

// The shell's combo data of one company (the order form's company list):
// StrCollezioni names the company's collections (price-list codes) in the
// current event, one after the other, each followed by ";". A code counts as
// one of them when it occurs in that text.
struct ComboAzienda {
    std::string Azienda;
    std::string StrCollezioni;
};

struct Globals {
    // The application object; created on first use by model::Applicazione().
    std::shared_ptr<model::CKALDU> ApplicazioneGlobale;

    std::string PercorsoApplicazione;  // the data folder, a Windows path
    std::string AziendaSelezionata;    // company being worked on
    std::string AziendaCorrente;       // company being configured
    int32_t ManifestazioneCorrenteCodice = 0;
    std::shared_ptr<model::Manifestazione> ManifestazioneCorrente;

    // Shared database references, re-pointed by each operation.
    std::shared_ptr<storage::Database> DatabaseCorrente;
    std::shared_ptr<storage::Database> DatabaseTerminale;

    int16_t LinguaCorrente = 1;  // user-interface language 1..6
    // Italian message text -> number of its string resource for language 1.
    std::shared_ptr<std::map<std::string, std::string, CaseInsensitiveLess>> TabellaMessaggi;
    bool ModalitaSilenziosa = false;  // no-user mode
    std::string SuffissoTitolo;

    std::string LineaSelezionata;  // product line being worked on
    // The shell's combo data per company code, and that of
    // AziendaSelezionata; kept by the shell's AttivaAziendaSelezionata.
    std::shared_ptr<std::map<std::string, std::shared_ptr<ComboAzienda>, CaseInsensitiveLess>> ComboAziende;
    std::shared_ptr<ComboAzienda> ComboAziendaSelezionata;
    int16_t EsitoSchedaCliente = 0;    // left by the customer window; 0 closes the found-customers list
    bool OperazioneAnnullata = false;  // the user left a dialog with its cancel button
    std::string TestoAppoggio;         // hand-over text between a window and the shell

    // Run-time copies of the workstation settings, set by the system-settings
    // window from the INI file (LinguaCorrente above is one of them).
    int16_t TipoImportazioneCorrente = 0;  // 0 host data warehouse, 1 external files, 9 unknown
    std::string TipoTerminaleCorrente;     // "1" to "4"
    std::string PortaComCorrente;          // "0" to "3"
    std::string VelocitaComCorrente;
    int16_t NumeroCopieCorrente = 0;
    bool DispositivoIOSCorrente = false;
    std::string AziendaMobileCorrente;
    std::string FontNomeCorrente;  // screen font; empty until the settings are read
    std::string FontDimensioneCorrente;
    bool FontGrassettoCorrente = false;
    bool FontCorsivoCorrente = false;
    // Colour values (0x00BBGGRR, or a system colour); nothing until the
    // settings are read.
    ValoreColore ColoreTestoCorrente;
    ValoreColore ColoreSfondoCorrente;
    std::string AziendaIniCorrente;     // the INI key Azienda as last read
    bool ConfigurazioneAperta = false;  // the system-settings window is open

    std::shared_ptr<model::ParametriGenerali> ParametriGeneraliCorrenti;
    std::shared_ptr<model::ParametriStampa> ParametriStampaCorrenti;
    std::shared_ptr<model::Mastri> MastriCorrenti;
    std::shared_ptr<model::CSearchClient> RicercaClienteCorrente;

    // Mobile-app export settings copied from the INI file.
    std::string PercorsoEsportazioneXml;
    std::string LunghezzaBarcodeArticolo;
    std::string LunghezzaBarcodeColore;
    std::string LunghezzaBarcodeCliente;
    std::string LunghezzaBarcodeListino;
    std::string LunghezzaBarcodeSerie;

    std::string TestoSql;  // statement being built by the report builders

    // Host-file reading state beside the table being filled.
    std::shared_ptr<storage::TableRecordset> TabellaCorrente;
    int32_t LunghezzaRecord = 0;
    int32_t NumeroRecordFile = 0;
    int32_t NumeroRecordCorrente = 0;

    // Hand-over texts of the shell's zip window.
    std::string ZipArchivio;
    std::string ZipDestinazione;
    std::string ZipAzione;
};

// The one instance. Reset() puts every global back to its start value; the
// tests call it between cases.
Globals& G();
void ResetGlobals();

}  // namespace kaldu::core

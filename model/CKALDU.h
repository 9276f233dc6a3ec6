// The application object: one instance, held in the global
// ApplicazioneGlobale and created on first use. Its construction is the data
// side of start-up (settings, folders, templates, companies, events, the
// current company and event); its destruction the data side of shutdown
// (the current company stored in the settings, the settings saved: only
// what this process changed is written, core/FileINI.h).
//
// Object properties hand out shared references to the held objects;
// replacing one drops the previous object unless somebody else holds it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kaldu::core {
class FileINI;
class Cronometro;
}  // namespace kaldu::core

namespace kaldu::model {

class Parametri;
class mastro;
class AziendaManifestazione;
class Ordine;
class Aziende;
class Azienda;
class Manifestazioni;
class Manifestazione;

// The progress of an operation over every company, for a caller that shows
// it: each company as its turn comes, numbered from 1.
class ProgressoAziende {
public:
    virtual ~ProgressoAziende() = default;
    virtual void azienda(std::string_view codice, int numero, int totale) = 0;
    virtual void fine() = 0;
};

class CKALDU {
public:
    CKALDU();
    ~CKALDU();
    CKALDU(const CKALDU&) = delete;
    CKALDU& operator=(const CKALDU&) = delete;

    // No operation of the system reads or writes it.
    int16_t Lingua = 0;

    // The 80-character upper-case search key of a text.
    static std::string GETKEYRAG(std::string_view Stringa);

    std::shared_ptr<model::Parametri> Parametri() const { return parametri_; }
    void Parametri(std::shared_ptr<model::Parametri> vData) { parametri_ = std::move(vData); }

    std::shared_ptr<model::mastro> mastro() const { return mastro_; }
    void mastro(std::shared_ptr<model::mastro> vData) { mastro_ = std::move(vData); }

    // Created on its first read.
    std::shared_ptr<model::AziendaManifestazione> AziendaManifestazione();
    void AziendaManifestazione(std::shared_ptr<model::AziendaManifestazione> vData) {
        aziendaManifestazione_ = std::move(vData);
    }

    std::shared_ptr<model::Ordine> Ordine() const { return ordine_; }
    void Ordine(std::shared_ptr<model::Ordine> vData) { ordine_ = std::move(vData); }

    std::shared_ptr<model::Aziende> Aziende() const { return aziende_; }
    void Aziende(std::shared_ptr<model::Aziende> vData) { aziende_ = std::move(vData); }

    // The current company, or none.
    std::shared_ptr<model::Azienda> Azienda() const { return azienda_; }
    void Azienda(std::shared_ptr<model::Azienda> vData) { azienda_ = std::move(vData); }

    // Every event in start-date order; created (and loaded) when none is held.
    std::shared_ptr<model::Manifestazioni> Manifestazioni();
    void Manifestazioni(std::shared_ptr<model::Manifestazioni> vData) { manifestazioni_ = std::move(vData); }

    // The current event, chosen anew on every read from the active-event
    // table; none when the active code names no event.
    std::shared_ptr<model::Manifestazione> Manifestazione();
    void Manifestazione(std::shared_ptr<model::Manifestazione> vData) { manifestazione_ = std::move(vData); }

    std::shared_ptr<core::Cronometro> Cronometro() const { return cronometro_; }
    void Cronometro(std::shared_ptr<core::Cronometro> vData) { cronometro_ = std::move(vData); }

    std::shared_ptr<core::FileINI> FileINI() const { return fileIni_; }
    void FileINI(std::shared_ptr<core::FileINI> vData) { fileIni_ = std::move(vData); }

    bool IsManifestazioneAttiva() const { return isManifestazioneAttiva_; }
    void IsManifestazioneAttiva(bool vbData) { isManifestazioneAttiva_ = vbData; }

    // The replica operations of every company of Aziende, in list order
    // (AmbienteAzienda.cpp); each company keeps what it did and what failed.
    void ImportaDati(ProgressoAziende* progresso = nullptr);
    void EsportaDati(ProgressoAziende* progresso = nullptr);
    // Checks every company's master (it must exist and open), moves the
    // files of every "Azienda*" folder of the data folder to a dated backup
    // folder (CopiaAmbiente()), settles the companies' orders folders,
    // writes them back to table Aziende and makes every company's replica
    // anew. A company whose master failed the check keeps its files in
    // place; one whose replica could not be made gets its files back from
    // the backup; either way its EsitoAmbiente() says where they are.
    // Errors from the writing of Aziende on reach the caller.
    void CreaAmbiente(ProgressoAziende* progresso = nullptr);
    // Where the last CreaAmbiente moved the old files ("" when none moved).
    const std::string& CopiaAmbiente() const noexcept { return copiaAmbiente_; }

    // Kept for the callers that still call them; they have never done anything.
    void RecoverDataBase() {}
    void CompressDataBase() {}
    void Salvataggio() {}
    void RipristinoSalvataggio() {}
    void ExportaDati() {}

    // The data side of shutdown, which the destruction runs when nobody ran
    // it before: the held objects released, the current company stored in
    // the settings and the settings saved (unless in no-user mode). Gives why
    // the settings could not be saved, empty when they were (keys the file
    // cannot hold are named, with the others said saved; a save left
    // waiting that the start-up could not write is said too); runs once.
    std::string Chiudi();

private:
    // Start-up: the settings keys a store killed half-way left waiting
    // beside the file are set into it, and its row cleared
    // (model/SalvataggioImpostazioni.h).
    void settleSettings();

    std::shared_ptr<model::Parametri> parametri_;
    std::shared_ptr<model::mastro> mastro_;
    std::shared_ptr<model::AziendaManifestazione> aziendaManifestazione_;
    std::shared_ptr<model::Ordine> ordine_;
    std::shared_ptr<model::Aziende> aziende_;
    std::shared_ptr<model::Azienda> azienda_;
    std::shared_ptr<model::Manifestazioni> manifestazioni_;
    std::shared_ptr<model::Manifestazione> manifestazione_;
    std::shared_ptr<core::Cronometro> cronometro_;
    std::shared_ptr<core::FileINI> fileIni_;
    bool isManifestazioneAttiva_ = false;
    std::string copiaAmbiente_;
    // The code of the company the start-up made current, when it made one.
    std::optional<std::string> codiceAziendaAvvio_;
    // Why what an earlier save left waiting could not be written at start-up.
    std::string erroreSospeso_;
    bool chiuso_ = false;
};

// The databases the start-up keeps in the built-in data folder, each copied
// from its template when missing. The data folder the settings name is not
// followed here: these are always "c:\vorsep\kaldu2000".
struct DatabaseAvvio {
    const char* cercato;  // the database looked for (matched without regard to case)
    const char* schema;   // the template's schema, built when the template is missing
    const char* modello;  // the empty template
    const char* copia;    // where the template is copied
};
std::span<const DatabaseAvvio> DatabaseDiAvvio();
// Refuses (kaldu::Error, with the reason) the template `modello` (a Windows
// path) that is a link to nothing, out of the data root or in a loop: it
// would be built, or read, where the link points.
void VerificaLinkModello(const std::string& modello);
// Refuses as VerificaLinkModello, and a template that is there but does
// not open as a database: it would be copied as it is. A missing template
// is no refusal (it is built from its schema).
void VerificaModello(const std::string& modello);
// Before the start-up makes anything: refuses every template that is a
// link VerificaLinkModello refuses, and the template of each database of
// the start-up that is missing and would be copied from it as
// VerificaModello refuses it (naming the database).
void VerificaModelliAvvio();
// Copies the template of `m` when its database is missing. A database that
// is a link to nothing is not missing (a share not mounted yet): refused,
// the link kept; a template that does not open as a database is refused
// and nothing copied (kaldu::Error with the reason).
void PreparaDatabaseAvvio(const DatabaseAvvio& m);

// The settings file of the start-up: the built-in data folder's Kaldu.ini.
std::string FileImpostazioniAvvio();
// Refuses (kaldu::Error 75, with the reason) a settings file that is there
// but cannot be reached: a link out of the data root, a link loop, a link
// to nothing, a file that cannot be read. A missing file is no refusal (the
// defaults apply).
void VerificaImpostazioniAvvio();
// The data folder as the start-up takes it: the AppPath of the start-up's
// settings file, after VerificaImpostazioniAvvio. Reading writes nothing.
std::string CartellaDatiAvvio();
// The databases the system works on in the data folder `cartella`
// (Windows paths: its configuration and terminal databases).
std::vector<std::string> DatabaseCartellaDati(const std::string& cartella);
// Refuses (kaldu::Error 75, with the reason) a database of the start-up or
// of the data folder `cartella` that is a link to nothing: the station
// would otherwise start on an empty copy in its place.
void VerificaDatabaseAvvio(const std::string& cartella);

// ApplicazioneGlobale, created on first use. A start-up refused by the
// checks above raises their error, and no application object is held.
CKALDU& Applicazione();

// Releases the application object, running its shutdown where a failure
// is heard: kaldu::Error when the settings could not be saved (the object is
// released all the same). Nothing when there is no application object.
void ChiudiApplicazione();

// Releases the application object (running its shutdown) and creates a new
// one at once, so that settings, companies and events are read again.
CKALDU& RinnovaApplicazione();

}  // namespace kaldu::model

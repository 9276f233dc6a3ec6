// The application shell's services that the data side calls: start-up
// steps, common window handling, translation, the loaders of the current
// parameters, the order-number source, the report work-table helpers and the
// zip window. One interface, one process-wide current instance.
//
// ShellBase gives the procedures that need no business model:
//   Traduci            the string resource of the text in LinguaCorrente
//                      (its number from TabellaMessaggi, else from the
//                      Italian resources); the text as given when unknown
//   PreparaArchivi     the fixed folders "c:\vorsep", "c:\vorsep\kaldu2000",
//                      "c:\windows" and every missing empty template
//   EseguiSql          runs one statement on the database, no parameters
//   ImpostaForm, GestioneTastiForm, PreparaInvioFileR2: nothing to do
// and leaves to the application's own shell (app/), which knows the model:
//   CompletaAvvio, CaricaParametriGenerali, CaricaParametriStampa,
//   CaricaMastriCorrenti, ContaAziende, AttivaAziendaSelezionata,
//   PreparaArchivioAzienda, NuovoNumeroOrdine, ModificaCampoTabella,
//   ImpostaProprietaCampo (work tables of the reports) and FinestraZip
//   (extraction).
// Until the application sets its shell, Shell() is a ShellBase whose
// CompletaAvvio does nothing and whose other model procedures raise
// kaldu::Error 5, so that nothing passes for done when it was not.
//
// ShellDiProva is the double for tests: it records every call and answers
// from what the test configures.
#pragma once

#include "core/Globals.h"

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kaldu::storage {
class Database;
class Value;
}  // namespace kaldu::storage

namespace kaldu::model {
class Ordine;
}  // namespace kaldu::model

namespace kaldu::core {

// A window handed to the shell: the toolkit's object (a QWidget* in the
// windowed program, opaque here) and the window's name ("frmAzienda").
struct Finestra {
    void* widget = nullptr;
    std::string nome;
};

class ShellServices {
public:
    virtual ~ShellServices() = default;

    // Start-up steps of the application object's construction, skipped in
    // no-user mode: after the folders and templates are ensured, and before
    // the active event is read.
    virtual void PreparaArchivi() = 0;
    virtual void CompletaAvvio() = 0;

    // Common set-up of a window when it loads.
    virtual void ImpostaForm(const Finestra& form) = 0;
    // Common handling of a key press; the shell may change the key code.
    virtual void GestioneTastiForm(const Finestra& form, int16_t& KeyAscii) = 0;

    // An Italian text in the user-interface language.
    virtual std::string Traduci(const std::string& testo) = 0;

    // Fill ParametriGeneraliCorrenti, ParametriStampaCorrenti, MastriCorrenti
    // for an event and company (and line). Errors reach the caller.
    virtual void CaricaParametriGenerali(int32_t manifestazione, const std::string& azienda) = 0;
    virtual void CaricaParametriStampa(int32_t manifestazione, const std::string& azienda,
                                       const std::string& linea) = 0;
    virtual void CaricaMastriCorrenti(int32_t manifestazione, const std::string& azienda) = 0;

    // The number of companies configured.
    virtual int32_t ContaAziende() = 0;
    // Called after AziendaSelezionata has changed.
    virtual void AttivaAziendaSelezionata() = 0;
    // Prepares a company database just copied from its template.
    virtual void PreparaArchivioAzienda(const std::string& percorsoDatabase) = 0;

    // Report work tables: `azione` "DELETE" removes column `campo` of
    // `tabella`, "APPEND" appends it with the database type number `tipo`
    // (10 text, 4 long integer) and, for text, `dimensione`.
    virtual void ModificaCampoTabella(storage::Database& db, const std::string& tabella,
                                      const std::string& azione, const std::string& campo,
                                      std::optional<int32_t> tipo, std::optional<int32_t> dimensione) = 0;
    // Sets property `proprieta` of column `campo` of `tabella`.
    virtual void ImpostaProprietaCampo(storage::Database& db, const std::string& tabella,
                                       const std::string& campo, const std::string& proprieta,
                                       const storage::Value& valore) = 0;
    // Runs one SQL statement on an open database.
    virtual void EseguiSql(storage::Database& db, const std::string& sql) = 0;

    // The next order number as decimal digits, free in the event and series
    // of the order being registered; asked again while the number is taken.
    virtual std::string NuovoNumeroOrdine(const model::Ordine& ordine) = 0;

    // Called after each per-company price file R2<company>.dat of the Denso
    // transfer with its full path, the work folder followed by "\" and the
    // company code.
    virtual void PreparaInvioFileR2(const std::string& percorsoFile, const std::string& cartellaLavoro,
                                    const std::string& azienda) = 0;

    // The zip window, shown modally: it acts on ZipArchivio, ZipDestinazione
    // and ZipAzione ("EXT": extract the archive into the folder) and returns
    // its Response, 0 on success only.
    virtual int32_t FinestraZip() = 0;
};

// The procedures that need no business model.
class ShellBase : public ShellServices {
public:
    void PreparaArchivi() override;
    void ImpostaForm(const Finestra& form) override;
    void GestioneTastiForm(const Finestra& form, int16_t& KeyAscii) override;
    std::string Traduci(const std::string& testo) override;
    void EseguiSql(storage::Database& db, const std::string& sql) override;
    void PreparaInvioFileR2(const std::string& percorsoFile, const std::string& cartellaLavoro,
                            const std::string& azienda) override;
};

// The fixed folders ("c:\vorsep", "c:\vorsep\kaldu2000", "c:\windows")
// and every missing empty template, each on its own: one that cannot be
// made does not keep the others from being made. PreparaArchivi runs it
// and ignores what failed; `kaldu init` reports it.
struct EsitoPreparazione {
    std::vector<std::string> modelliFatti;  // Windows paths of the templates built
    std::vector<std::string> errori;        // what could not be made, and why
};
EsitoPreparazione PreparaCartelleEModelli();

// The current shell; the built-in ShellBase (see above) until one is set.
ShellServices& Shell();
// Makes `shell` current (not owned; it must outlive its use) and returns the
// previous one; nullptr goes back to the built-in shell.
ShellServices* SetShell(ShellServices* shell);

// Makes a shell current for a scope (a test, the program's life).
class ScopedShell {
public:
    explicit ScopedShell(ShellServices& shell) : previous_(SetShell(&shell)) {}
    ~ScopedShell() { SetShell(previous_); }
    ScopedShell(const ScopedShell&) = delete;
    ScopedShell& operator=(const ScopedShell&) = delete;

private:
    ShellServices* previous_;
};

// The test double: every call is recorded with its arguments as text, in
// order; the answers come from the public settings below. Tests that need
// more (filling ParametriGeneraliCorrenti, say) derive and call the base to
// keep the record.
class ShellDiProva : public ShellServices {
public:
    struct Chiamata {
        std::string nome;
        std::vector<std::string> argomenti;
    };

    // Traduci: the text found here (without regard to case), else the text as given.
    std::map<std::string, std::string, CaseInsensitiveLess> traduzioni;
    // ContaAziende.
    int32_t numeroAziende = 1;
    // NuovoNumeroOrdine answers these in order; with none left it raises
    // kaldu::Error 5, so that a registration cannot loop for ever.
    std::deque<std::string> numeriOrdine;
    // FinestraZip's Response.
    int32_t rispostaZip = 0;
    // EseguiSql runs the statement when true, else only records it.
    bool eseguiSql = false;

    void PreparaArchivi() override;
    void CompletaAvvio() override;
    void ImpostaForm(const Finestra& form) override;
    void GestioneTastiForm(const Finestra& form, int16_t& KeyAscii) override;
    std::string Traduci(const std::string& testo) override;
    void CaricaParametriGenerali(int32_t manifestazione, const std::string& azienda) override;
    void CaricaParametriStampa(int32_t manifestazione, const std::string& azienda,
                               const std::string& linea) override;
    void CaricaMastriCorrenti(int32_t manifestazione, const std::string& azienda) override;
    int32_t ContaAziende() override;
    void AttivaAziendaSelezionata() override;
    void PreparaArchivioAzienda(const std::string& percorsoDatabase) override;
    void ModificaCampoTabella(storage::Database& db, const std::string& tabella, const std::string& azione,
                              const std::string& campo, std::optional<int32_t> tipo,
                              std::optional<int32_t> dimensione) override;
    void ImpostaProprietaCampo(storage::Database& db, const std::string& tabella, const std::string& campo,
                               const std::string& proprieta, const storage::Value& valore) override;
    void EseguiSql(storage::Database& db, const std::string& sql) override;
    std::string NuovoNumeroOrdine(const model::Ordine& ordine) override;
    void PreparaInvioFileR2(const std::string& percorsoFile, const std::string& cartellaLavoro,
                            const std::string& azienda) override;
    int32_t FinestraZip() override;

    const std::vector<Chiamata>& chiamate() const { return chiamate_; }
    // The calls of one procedure, in order.
    std::vector<Chiamata> chiamate(const std::string& nome) const;
    void azzera() { chiamate_.clear(); }

protected:
    void registra(std::string nome, std::vector<std::string> argomenti = {});

private:
    std::vector<Chiamata> chiamate_;
};

}  // namespace kaldu::core

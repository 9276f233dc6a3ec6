// The application shell's services that the data side calls: start-up
// steps, common window handling, translation, the loaders of the current
// parameters, the order-number source, the report work-table helpers and the
// zip window. A replaceable service (platform/Service.h): Shell() is the
// current one.
//
// ShellBase gives the procedures that need no business model:
//   Traduci            the string resource of the text in LinguaCorrente
//                      (its number from TabellaMessaggi, else from the
//                      Italian resources); the text as given when unknown
//   PreparaArchivi     the fixed folders (platform/FixedFolders.h) and
//                      every missing empty template
//   EseguiSql, ModificaCampoTabella, ImpostaProprietaCampo
//                      the report work-table helpers (EseguiSqlLavoro, ...
//                      below)
//   ImpostaForm, GestioneTastiForm, PreparaInvioFileR2: nothing to do
// and leaves to the application's own shell (app/), which knows the model:
//   CompletaAvvio, CaricaParametriGenerali, CaricaParametriStampa,
//   CaricaMastriCorrenti, ContaAziende, AttivaAziendaSelezionata,
//   PreparaArchivioAzienda, NuovoNumeroOrdine and FinestraZip (extraction).
// Until the application installs its shell, Shell() is a ShellBase whose
// CompletaAvvio does nothing and whose other model procedures raise
// kaldu::Error 5, so that nothing passes for done when it was not.
//
// The double for tests, tests/support/ShellDiProva.h, records every call and
// answers from what the test configures.
#pragma once

#include "core/Globals.h"
#include "platform/Service.h"

#include <cstdint>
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
    void ModificaCampoTabella(storage::Database& db, const std::string& tabella, const std::string& azione,
                              const std::string& campo, std::optional<int32_t> tipo,
                              std::optional<int32_t> dimensione) override;
    void ImpostaProprietaCampo(storage::Database& db, const std::string& tabella, const std::string& campo,
                               const std::string& proprieta, const storage::Value& valore) override;
    void PreparaInvioFileR2(const std::string& percorsoFile, const std::string& cartellaLavoro,
                            const std::string& azienda) override;
};

// The report work-table helpers behind ShellBase (the shell double of the
// tests runs them too):
// - EseguiSqlLavoro runs Jet's make-table form without a source table
//   ("SELECT Space$(n) AS a, 1000000 AS b INTO t;", storage/MakeTable.h)
//   as a create and one insert; any other statement runs as one statement
//   on the database's own tables only (no ATTACH, PRAGMA or other schema,
//   storage/Authorizer.h), tables may be made, dropped or altered there.
// - ModificaColonnaLavoro: "DELETE" drops the column, "APPEND" appends it
//   with Jet's type number (10 text of `dimensione`, 4 long, ...); a new
//   column's "AllowZeroLength" is false, as a new DAO field's is.
// - ImpostaProprietaLavoro stores the field property (storage's field
//   properties; "AllowZeroLength" false makes a text column refuse "").
void EseguiSqlLavoro(storage::Database& db, const std::string& sql);
void ModificaColonnaLavoro(storage::Database& db, const std::string& tabella, const std::string& azione,
                           const std::string& campo, std::optional<int32_t> tipo,
                           std::optional<int32_t> dimensione);
void ImpostaProprietaLavoro(storage::Database& db, const std::string& tabella, const std::string& campo,
                            const std::string& proprieta, const storage::Value& valore);

// The fixed folders (platform/FixedFolders.h) and every missing empty
// template, each on its own: one that cannot be
// made does not keep the others from being made. PreparaArchivi runs it
// and ignores what failed; `kaldu init` reports it.
struct EsitoPreparazione {
    std::vector<std::string> modelliFatti;  // Windows paths of the templates built
    std::vector<std::string> errori;        // what could not be made, and why
};
EsitoPreparazione PreparaCartelleEModelli();

}  // namespace kaldu::core

namespace kaldu::platform {
// The built-in ShellBase described above.
template <> core::ShellServices& defaultService<core::ShellServices>();
}  // namespace kaldu::platform

namespace kaldu::core {

inline ShellServices& Shell() {
    return platform::service<ShellServices>();
}
using ScopedShell = platform::ScopedService<ShellServices>;

}  // namespace kaldu::core

// The shell's services: the model-free procedures and the shell in force
// until the application installs its own.
#include "core/Shell.h"

#include "core/OnError.h"
#include "core/Risorse.h"
#include "platform/Error.h"
#include "platform/FixedFolders.h"
#include "platform/Paths.h"
#include "storage/Authorizer.h"
#include "storage/Database.h"
#include "storage/MakeTable.h"
#include "storage/Templates.h"
#include "storage/Value.h"

#include <filesystem>

namespace kaldu::core {

// ---- ShellBase ---------------------------------------------------------------

EsitoPreparazione PreparaCartelleEModelli() {
    EsitoPreparazione esito;
    SkipOnError err;
    // Runs one step and turns its failure into a line of `errori`, so the loops below go on to the
    // next item. The error state is cleared first, so that each description belongs to its own
    // step.
    const auto passo = [&](const std::string& cosa, const auto& f) {
        err.clear();
        if (!err.step(f))
            esito.errori.push_back(cosa + ": " + err.description());
    };
    // create_directories also makes missing parents and accepts a folder that already exists, so
    // running this again does no harm.
    for (const char* cartella : {platform::kVorsepFolder, platform::kDataFolder, platform::kTemplateFolder})
        passo(cartella, [&] { std::filesystem::create_directories(platform::resolvePath(cartella)); });
    for (const auto& modello : storage::Templates())
        passo(modello.windowsPath, [&] {
            // Only a template for which EnsureTemplate returns true is listed; one that gives
            // false without an error appears in neither list.
            if (storage::EnsureTemplate(modello.name))
                esito.modelliFatti.push_back(modello.windowsPath);
        });
    return esito;
}

void ShellBase::PreparaArchivi() {
    PreparaCartelleEModelli();
}

void ShellBase::ImpostaForm(const Finestra&) {}

void ShellBase::GestioneTastiForm(const Finestra&, int16_t&) {}

namespace {

// The Italian number of a text: the message table first (a value out of
// range counts as not found), then the Italian resources themselves.
std::optional<int32_t> numeroItaliano(const std::string& testo) {
    // CLng throws for a table value such as "99999999999"; catching it here lets the search go on
    // to the resources. A value that is no number gives 0 and is returned as found, without that
    // second search.
    try {
        if (const auto numero = NumeroInTabellaMessaggi(testo))
            return numero;
    } catch (const Error&) {
    }
    return NumeroRisorsaItaliana(testo);
}

}  // namespace

std::string ShellBase::Traduci(const std::string& testo) {
    const auto numero = numeroItaliano(testo);
    if (!numero)
        return testo;
    // Each language has a block of 10000 numbers: text 25 stays 25 in language 1 and becomes 3 *
    // 10000 + 25 - 10000 = 20025 in language 3. The sum is done in 64 bits so that it cannot
    // overflow before the range check.
    const int64_t risorsa = int64_t{G().LinguaCorrente} * 10000 + *numero - 10000;
    // Language 0 would give -9975 for text 25; such a result leaves the text as it is, and the
    // check also keeps the cast below exact.
    if (risorsa < 1 || risorsa > INT32_MAX)
        return testo;
    const auto tradotto = StringaRisorsa(static_cast<int32_t>(risorsa));
    return tradotto ? *tradotto : testo;
}

void ShellBase::EseguiSql(storage::Database& db, const std::string& sql) {
    EseguiSqlLavoro(db, sql);
}

void ShellBase::ModificaCampoTabella(storage::Database& db, const std::string& tabella,
                                     const std::string& azione, const std::string& campo,
                                     std::optional<int32_t> tipo, std::optional<int32_t> dimensione) {
    ModificaColonnaLavoro(db, tabella, azione, campo, tipo, dimensione);
}

void ShellBase::ImpostaProprietaCampo(storage::Database& db, const std::string& tabella,
                                      const std::string& campo, const std::string& proprieta,
                                      const storage::Value& valore) {
    ImpostaProprietaLavoro(db, tabella, campo, proprieta, valore);
}

// ---- report work tables --------------------------------------------------------

namespace {

// Jet's field type numbers as the work-table builders pass them.
std::string tipoColonna(int32_t tipo, std::optional<int32_t> dimensione) {
    // The size matters for type 10 only and is ignored for the others. Numbers without a case,
    // such as 9 or 11, raise the error at the end.
    switch (tipo) {
    case 1:
        return "BIT";  // yes/no
    case 2:
        return "TINYINT";  // byte
    case 3:
        return "SMALLINT";  // integer
    case 4:
        return "INTEGER";  // long
    case 5:
        return "CURRENCY";
    case 6:
        return "SINGLE";
    case 7:
        return "DOUBLE";
    case 8:
        return "DATETIME";
    case 10:
        // Without a size the column becomes TEXT(50).
        return "TEXT(" + std::to_string(dimensione.value_or(50)) + ")";
    case 12:
        return "TEXT";  // memo
    default:
        throw Error(errnum::InvalidProcedureCall, "Unknown field type " + std::to_string(tipo));
    }
}

}  // namespace

void EseguiSqlLavoro(storage::Database& db, const std::string& sql) {
    // The make-table form has to be recognised first, because whatever parseMakeTable does not
    // accept goes on to the restricted execution as it stands.
    if (const auto makeTable = storage::parseMakeTable(sql)) {
        storage::runMakeTable(db, *makeTable);
        return;
    }
    storage::executeRestricted(db, sql, storage::Restriction::TableChanges);
}

void ModificaColonnaLavoro(storage::Database& db, const std::string& tabella, const std::string& azione,
                           const std::string& campo, std::optional<int32_t> tipo,
                           std::optional<int32_t> dimensione) {
    // The action is compared exactly, so "delete" in small letters ends in the error at the
    // bottom. Type and size play no part in a removal.
    if (azione == "DELETE") {
        db.dropColumn(tabella, campo);
        return;
    }
    if (azione == "APPEND") {
        // Checked before the table is touched; an unknown type number also throws while the
        // arguments of addColumn are being worked out, so neither case adds a column.
        if (!tipo)
            throw Error(errnum::InvalidProcedureCall, "APPEND needs a field type");
        db.addColumn(tabella, campo, tipoColonna(*tipo, dimensione));
        // Set after addColumn, since the property belongs to a column that must exist by then, and
        // set whatever the column's type.
        db.setFieldProperty(tabella, campo, "AllowZeroLength", storage::Value(false));
        return;
    }
    throw Error(errnum::InvalidProcedureCall, "Unknown column action " + azione);
}

void ImpostaProprietaLavoro(storage::Database& db, const std::string& tabella, const std::string& campo,
                            const std::string& proprieta, const storage::Value& valore) {
    db.setFieldProperty(tabella, campo, proprieta, valore);
}

void ShellBase::PreparaInvioFileR2(const std::string&, const std::string&, const std::string&) {}

// ---- the shell in force until the application installs its own --------------

namespace {

// Being [[noreturn]], it lets the overrides below that promise a number or a string end without a
// return statement.
[[noreturn]] void nonDisponibile(const char* procedura) {
    throw Error(errnum::InvalidProcedureCall,
                std::string(procedura) + ": the application shell is not set, so it cannot be done");
}

// The shell in force until the application installs its own.
class UnsetShell final : public ShellBase {
public:
    // Empty instead of raising, so start-up can pass through this step while no application shell
    // is installed.
    void CompletaAvvio() override {}
    void CaricaParametriGenerali(int32_t, const std::string&) override {
        nonDisponibile("CaricaParametriGenerali");
    }
    void CaricaParametriStampa(int32_t, const std::string&, const std::string&) override {
        nonDisponibile("CaricaParametriStampa");
    }
    void CaricaMastriCorrenti(int32_t, const std::string&) override {
        nonDisponibile("CaricaMastriCorrenti");
    }
    int32_t ContaAziende() override { nonDisponibile("ContaAziende"); }
    void AttivaAziendaSelezionata() override { nonDisponibile("AttivaAziendaSelezionata"); }
    void PreparaArchivioAzienda(const std::string&) override { nonDisponibile("PreparaArchivioAzienda"); }
    std::string NuovoNumeroOrdine(const model::Ordine&) override { nonDisponibile("NuovoNumeroOrdine"); }
    int32_t FinestraZip() override { nonDisponibile("FinestraZip"); }
};

}  // namespace

}  // namespace kaldu::core

namespace kaldu::platform {

// The local static is built on first use and lives until the program ends, so the reference handed
// out stays valid for callers that keep it.
template <> core::ShellServices& defaultService<core::ShellServices>() {
    static core::UnsetShell unset;
    return unset;
}

}  // namespace kaldu::platform

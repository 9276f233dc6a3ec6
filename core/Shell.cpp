// The shell's services: the current instance, the model-free defaults and
// the test double.
#include "core/Shell.h"

#include "core/OnError.h"
#include "core/Risorse.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "storage/Database.h"
#include "storage/Templates.h"
#include "storage/Value.h"

#include <filesystem>

namespace kaldu::core {

// ---- ShellBase ---------------------------------------------------------------

EsitoPreparazione PreparaCartelleEModelli() {
    EsitoPreparazione esito;
    SkipOnError err;
    const auto passo = [&](const std::string& cosa, const auto& f) {
        err.clear();
        if (!err.step(f))
            esito.errori.push_back(cosa + ": " + err.description());
    };
    for (const char* cartella : {"c:\\vorsep", "c:\\vorsep\\kaldu2000", "c:\\windows"})
        passo(cartella, [&] { std::filesystem::create_directories(platform::resolvePath(cartella)); });
    for (const auto& modello : storage::Templates())
        passo(modello.windowsPath, [&] {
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
    const int64_t risorsa = int64_t{G().LinguaCorrente} * 10000 + *numero - 10000;
    if (risorsa < 1 || risorsa > INT32_MAX)
        return testo;
    const auto tradotto = StringaRisorsa(static_cast<int32_t>(risorsa));
    return tradotto ? *tradotto : testo;
}

void ShellBase::EseguiSql(storage::Database& db, const std::string& sql) {
    db.execute(sql);
}

void ShellBase::PreparaInvioFileR2(const std::string&, const std::string&, const std::string&) {}

// ---- the current shell -------------------------------------------------------

namespace {

[[noreturn]] void nonDisponibile(const char* procedura) {
    throw Error(errnum::InvalidProcedureCall,
                std::string(procedura) + ": the application shell is not set, so it cannot be done");
}

// The shell in force until the application sets its own.
class ShellPredefinita final : public ShellBase {
public:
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
    void ModificaCampoTabella(storage::Database&, const std::string&, const std::string&, const std::string&,
                              std::optional<int32_t>, std::optional<int32_t>) override {
        nonDisponibile("ModificaCampoTabella");
    }
    void ImpostaProprietaCampo(storage::Database&, const std::string&, const std::string&, const std::string&,
                               const storage::Value&) override {
        nonDisponibile("ImpostaProprietaCampo");
    }
    std::string NuovoNumeroOrdine(const model::Ordine&) override { nonDisponibile("NuovoNumeroOrdine"); }
    int32_t FinestraZip() override { nonDisponibile("FinestraZip"); }
};

ShellServices*& corrente() {
    static ShellServices* shell = nullptr;
    return shell;
}

}  // namespace

ShellServices& Shell() {
    static ShellPredefinita predefinita;
    ShellServices* shell = corrente();
    return shell ? *shell : predefinita;
}

ShellServices* SetShell(ShellServices* shell) {
    ShellServices* previous = corrente();
    corrente() = shell;
    return previous;
}

// ---- ShellDiProva ------------------------------------------------------------

namespace {

std::string testoDi(const std::optional<int32_t>& v) {
    return v ? std::to_string(*v) : std::string();
}

std::string testoDi(const storage::Value& v) {
    return v.isNull() ? std::string("Null") : v.textOr();
}

}  // namespace

void ShellDiProva::registra(std::string nome, std::vector<std::string> argomenti) {
    chiamate_.push_back({std::move(nome), std::move(argomenti)});
}

std::vector<ShellDiProva::Chiamata> ShellDiProva::chiamate(const std::string& nome) const {
    std::vector<Chiamata> trovate;
    for (const auto& c : chiamate_)
        if (c.nome == nome)
            trovate.push_back(c);
    return trovate;
}

void ShellDiProva::PreparaArchivi() {
    registra("PreparaArchivi");
}

void ShellDiProva::CompletaAvvio() {
    registra("CompletaAvvio");
}

void ShellDiProva::ImpostaForm(const Finestra& form) {
    registra("ImpostaForm", {form.nome});
}

void ShellDiProva::GestioneTastiForm(const Finestra& form, int16_t& KeyAscii) {
    registra("GestioneTastiForm", {form.nome, std::to_string(KeyAscii)});
}

std::string ShellDiProva::Traduci(const std::string& testo) {
    registra("Traduci", {testo});
    const auto it = traduzioni.find(testo);
    return it == traduzioni.end() ? testo : it->second;
}

void ShellDiProva::CaricaParametriGenerali(int32_t manifestazione, const std::string& azienda) {
    registra("CaricaParametriGenerali", {std::to_string(manifestazione), azienda});
}

void ShellDiProva::CaricaParametriStampa(int32_t manifestazione, const std::string& azienda,
                                         const std::string& linea) {
    registra("CaricaParametriStampa", {std::to_string(manifestazione), azienda, linea});
}

void ShellDiProva::CaricaMastriCorrenti(int32_t manifestazione, const std::string& azienda) {
    registra("CaricaMastriCorrenti", {std::to_string(manifestazione), azienda});
}

int32_t ShellDiProva::ContaAziende() {
    registra("ContaAziende");
    return numeroAziende;
}

void ShellDiProva::AttivaAziendaSelezionata() {
    registra("AttivaAziendaSelezionata", {G().AziendaSelezionata});
}

void ShellDiProva::PreparaArchivioAzienda(const std::string& percorsoDatabase) {
    registra("PreparaArchivioAzienda", {percorsoDatabase});
}

void ShellDiProva::ModificaCampoTabella(storage::Database&, const std::string& tabella,
                                        const std::string& azione, const std::string& campo,
                                        std::optional<int32_t> tipo, std::optional<int32_t> dimensione) {
    registra("ModificaCampoTabella", {tabella, azione, campo, testoDi(tipo), testoDi(dimensione)});
}

void ShellDiProva::ImpostaProprietaCampo(storage::Database&, const std::string& tabella,
                                         const std::string& campo, const std::string& proprieta,
                                         const storage::Value& valore) {
    registra("ImpostaProprietaCampo", {tabella, campo, proprieta, testoDi(valore)});
}

void ShellDiProva::EseguiSql(storage::Database& db, const std::string& sql) {
    registra("EseguiSql", {sql});
    if (eseguiSql)
        db.execute(sql);
}

std::string ShellDiProva::NuovoNumeroOrdine(const model::Ordine&) {
    registra("NuovoNumeroOrdine");
    if (numeriOrdine.empty())
        throw Error(errnum::InvalidProcedureCall, "NuovoNumeroOrdine: no number queued");
    std::string numero = std::move(numeriOrdine.front());
    numeriOrdine.pop_front();
    return numero;
}

void ShellDiProva::PreparaInvioFileR2(const std::string& percorsoFile, const std::string& cartellaLavoro,
                                      const std::string& azienda) {
    registra("PreparaInvioFileR2", {percorsoFile, cartellaLavoro, azienda});
}

int32_t ShellDiProva::FinestraZip() {
    registra("FinestraZip", {G().ZipArchivio, G().ZipDestinazione, G().ZipAzione});
    return rispostaZip;
}

}  // namespace kaldu::core

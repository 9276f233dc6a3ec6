// The recording shell of the tests.
#include "tests/support/ShellDiProva.h"

#include "platform/Error.h"
#include "storage/Database.h"
#include "storage/Value.h"

namespace kaldu::core {

namespace {

// Each shell call is first logged by name and arguments as text through registra(), then answered
// from the public settings, passed to a test's hook or, for the three table and SQL calls, carried
// out when eseguiSql is true. Because the record comes first, a call whose hook or work throws
// still shows up in chiamate(). The record grows until azzera() empties it. An optional number
// that is absent becomes an empty string.
std::string testoDi(const std::optional<int32_t>& v) {
    return v ? std::to_string(*v) : std::string();
}

// A database null is recorded as the word "Null", which keeps it apart from an empty text.
std::string testoDi(const storage::Value& v) {
    return v.isNull() ? std::string("Null") : v.textOr();
}

}  // namespace

void ShellDiProva::registra(std::string nome, std::vector<std::string> argomenti) {
    chiamate_.push_back({std::move(nome), std::move(argomenti)});
}

// Gives copies, so the result stays valid after later calls or azzera(), unlike the reference
// returned by the overload without a name. The name must match exactly, letter case included.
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
    if (impostaForm)
        impostaForm(form);
}

void ShellDiProva::GestioneTastiForm(const Finestra& form, int16_t& KeyAscii) {
    // The key code is recorded before the hook can change it: if the hook turns 13 into 0, the
    // record still says "13" while the caller gets 0.
    registra("GestioneTastiForm", {form.nome, std::to_string(KeyAscii)});
    if (tasti)
        tasti(KeyAscii);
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
    // The company comes from the global state, since the call has no argument for it; the record
    // holds its value at this moment, whatever is selected later.
    registra("AttivaAziendaSelezionata", {G().AziendaSelezionata});
}

void ShellDiProva::PreparaArchivioAzienda(const std::string& percorsoDatabase) {
    registra("PreparaArchivioAzienda", {percorsoDatabase});
}

void ShellDiProva::ModificaCampoTabella(storage::Database& db, const std::string& tabella,
                                        const std::string& azione, const std::string& campo,
                                        std::optional<int32_t> tipo, std::optional<int32_t> dimensione) {
    // The database itself is not recorded, so equal changes to two databases look alike. An absent
    // type or size still takes its place as an empty string, which keeps the record at five
    // arguments in fixed positions.
    registra("ModificaCampoTabella", {tabella, azione, campo, testoDi(tipo), testoDi(dimensione)});
    if (eseguiSql)
        ModificaColonnaLavoro(db, tabella, azione, campo, tipo, dimensione);
}

void ShellDiProva::ImpostaProprietaCampo(storage::Database& db, const std::string& tabella,
                                         const std::string& campo, const std::string& proprieta,
                                         const storage::Value& valore) {
    registra("ImpostaProprietaCampo", {tabella, campo, proprieta, testoDi(valore)});
    if (eseguiSql)
        ImpostaProprietaLavoro(db, tabella, campo, proprieta, valore);
}

void ShellDiProva::EseguiSql(storage::Database& db, const std::string& sql) {
    registra("EseguiSql", {sql});
    if (eseguiSql)
        EseguiSqlLavoro(db, sql);
}

std::string ShellDiProva::NuovoNumeroOrdine(const model::Ordine&) {
    registra("NuovoNumeroOrdine");
    // The check comes after the record, so the call that finds the queue empty is counted too:
    // with two numbers queued, the third call throws and chiamate() shows three.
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
    // The archive, destination and action are read from the globals as the caller left them. No
    // archive is touched here; the caller only gets the prepared response.
    registra("FinestraZip", {G().ZipArchivio, G().ZipDestinazione, G().ZipAzione});
    return rispostaZip;
}

}  // namespace kaldu::core

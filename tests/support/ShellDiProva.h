// The shell double of the tests. Install it with core::ScopedShell.
#pragma once

#include "core/Globals.h"
#include "core/Shell.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kaldu::core {

// Every call is recorded with its arguments as text, in order; the answers come from the public settings
// below. Tests that need more (filling ParametriGeneraliCorrenti, say) derive and call the base to keep the
// record.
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
    // ImpostaForm: called with the window, to look at it as the shell gets it.
    std::function<void(const Finestra& form)> impostaForm;
    // GestioneTastiForm: may change the key code (0 discards the key).
    std::function<void(int16_t& KeyAscii)> tasti;
    // EseguiSql, ModificaCampoTabella and ImpostaProprietaCampo do their
    // work (core's work-table helpers) when true, else only record it.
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

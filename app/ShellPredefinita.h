// The application's own shell services: the procedures of the shell that
// need the business model, over the common ones of core::ShellBase.
//
//   CompletaAvvio            fills TabellaMessaggi from the string table and
//                            adds the template's tables the configuration lacks
//   CaricaParametriGenerali  ParametriGeneraliCorrenti from the configuration
//   CaricaParametriStampa    ParametriStampaCorrenti from the configuration
//   CaricaMastriCorrenti     MastriCorrenti from the configuration
//   ContaAziende             the companies of the application object
//   AttivaAziendaSelezionata the company of AziendaSelezionata becomes current,
//                            ComboAziende and ComboAziendaSelezionata read anew
//   PreparaArchivioAzienda   checks the copied database opens as a database
//   NuovoNumeroOrdine        next free number of the order's event and series
//   FinestraZip              extracts ZipArchivio into ZipDestinazione
#pragma once

#include "core/Shell.h"

namespace kaldu::app {

class ShellPredefinita : public core::ShellBase {
public:
    void CompletaAvvio() override;
    void CaricaParametriGenerali(int32_t manifestazione, const std::string& azienda) override;
    void CaricaParametriStampa(int32_t manifestazione, const std::string& azienda,
                               const std::string& linea) override;
    void CaricaMastriCorrenti(int32_t manifestazione, const std::string& azienda) override;
    int32_t ContaAziende() override;
    void AttivaAziendaSelezionata() override;
    void PreparaArchivioAzienda(const std::string& percorsoDatabase) override;
    std::string NuovoNumeroOrdine(const model::Ordine& ordine) override;
    int32_t FinestraZip() override;

    // What the last failed extractions refused or failed on, for the
    // command line and the windows to show.
    const std::string& UltimoErroreZip() const { return ultimoErroreZip_; }

private:
    std::string ultimoErroreZip_;
};

}  // namespace kaldu::app

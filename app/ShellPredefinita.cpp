// The shell procedures that know the business model.
#include "app/ShellPredefinita.h"

#include "core/Globals.h"
#include "core/Risorse.h"
#include "core/Vb.h"
#include "model/Azienda.h"
#include "model/CKALDU.h"
#include "model/CaricaCorrenti.h"
#include "model/Manifestazione.h"
#include "model/Mastro.h"
#include "model/NumeroOrdine.h"
#include "model/Operatori.h"
#include "model/ParametriGenerali.h"
#include "model/ParametriStampa.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/Zip.h"
#include "storage/Database.h"
#include "storage/Value.h"

namespace kaldu::app {

void ShellPredefinita::CompletaAvvio() {
    core::CaricaTabellaMessaggi();
    // A configuration database made by an earlier version lacks the tables
    // added since (the operators); a start that cannot add them still runs.
    try {
        model::AssicuraTabelleConfigurazione();
    } catch (const std::exception&) {
    }
}

void ShellPredefinita::CaricaParametriGenerali(int32_t manifestazione, const std::string& azienda) {
    core::G().ParametriGeneraliCorrenti = model::LeggiParametriGenerali(manifestazione, azienda);
}

void ShellPredefinita::CaricaParametriStampa(int32_t manifestazione, const std::string& azienda,
                                             const std::string& linea) {
    core::G().ParametriStampaCorrenti = model::LeggiParametriStampa(manifestazione, azienda, linea);
}

void ShellPredefinita::CaricaMastriCorrenti(int32_t manifestazione, const std::string& azienda) {
    core::G().MastriCorrenti = model::LeggiMastri(manifestazione, azienda);
}

int32_t ShellPredefinita::ContaAziende() {
    auto aziende = model::Applicazione().Aziende();
    return aziende ? aziende->Count() : 0;
}

void ShellPredefinita::AttivaAziendaSelezionata() {
    auto& g = core::G();
    auto& app = model::Applicazione();
    auto aziende = app.Aziende();
    if (aziende)
        app.Azienda(aziende->Item(g.AziendaSelezionata));
    // The combo data follow the company and the active event: read again
    // each time, so that a participation added since is counted.
    auto evento = app.Manifestazione();
    g.ComboAziende = model::LeggiComboAziende(evento ? evento->codice : 0);
    const auto it = g.ComboAziende->find(core::Trim(g.AziendaSelezionata));
    g.ComboAziendaSelezionata = it != g.ComboAziende->end() ? it->second : nullptr;
}

void ShellPredefinita::PreparaArchivioAzienda(const std::string& percorsoDatabase) {
    // The template already carries every table the company database needs;
    // what is left is to make sure the copy is a database we can open.
    storage::Database::open(platform::resolvePath(percorsoDatabase))->close();
}

std::string ShellPredefinita::NuovoNumeroOrdine(const model::Ordine& ordine) {
    return model::ProssimoNumeroOrdine(ordine);
}

int32_t ShellPredefinita::FinestraZip() {
    auto& g = core::G();
    if (g.ZipAzione != "EXT")
        return 1;  // extraction is the one action the system asks for
    ultimoErroreZip_.clear();
    // The archive may lie in a folder of this machine named on the command
    // line; the destination is always a folder of the data root.
    const std::filesystem::path archivio = platform::hasDrive(g.ZipArchivio)
                                               ? platform::resolvePath(g.ZipArchivio)
                                               : std::filesystem::path(g.ZipArchivio);
    if (!archivio.is_absolute())
        return 1;
    const auto esito = platform::extractZip(archivio, platform::resolvePath(g.ZipDestinazione));
    // A refused entry fails the whole extraction: the import must not go on
    // with part of the host files.
    for (const auto& r : esito.refused)
        ultimoErroreZip_ += r.name + ": " + r.reason + "\n";
    if (!esito.error.empty())
        ultimoErroreZip_ += esito.error + "\n";
    return esito.ok ? 0 : 1;
}

}  // namespace kaldu::app

// `kaldu setup-sample`: configures the company of the sample host files in
// samples/ (company 01, a ready-made garments firm with two product lines),
// an event and the company's two participations in it, one per collection
// of the samples, and the company's general parameters for the event,
// through the model's classes. Running it again changes nothing: the
// company, its lines and participations are written over and the event
// "Fiera campione" is found again, not added twice. The event is the active
// one when no other event was made active before.
#include "app/Command.h"
#include "core/FileINI.h"
#include "core/Globals.h"
#include "core/Vb.h"
#include "model/AttesaDatabase.h"
#include "model/Azienda.h"
#include "model/AziendaManifestazione.h"
#include "model/CKALDU.h"
#include "model/CaricaCorrenti.h"
#include "model/ConfigDb.h"
#include "model/Linea.h"
#include "model/Manifestazione.h"
#include "model/ParametriGenerali.h"
#include "platform/Files.h"

#include <functional>

namespace kaldu::app {

namespace {

constexpr const char* kAzienda = "01";
constexpr const char* kEvento = "Fiera campione";
// Where the mobile-app export of the sample company is copied.
constexpr const char* kCartellaMobile = "C:\\VORSEP\\MOBILE";
constexpr const char* kFileMobile = "C:\\VORSEP\\MOBILE\\kaldu.xml";

struct Partecipazione {
    const char* linea;
    const char* descrizioneLinea;
    const char* collezione;  // the price-list code of the samples' f314
    const char* descrizione;
};
constexpr Partecipazione kPartecipazioni[] = {
    {"U1", "Uomo", "PE27U", "Collezione uomo 2027"},
    {"D1", "Donna", "PE27D", "Collezione donna 2027"},
};

}  // namespace

int CmdSetupSample(CommandContext& ctx) {
    if (!ctx.args.empty())
        ArgReader::unexpected(ctx.args.front());
    auto& app = model::Applicazione();

    // Each write waits for a configuration database another process holds,
    // as every writer does; each is whole or retried whole (what it lists
    // in memory replaces what the try before listed).
    const auto scrivi = [](const char* cosa, const std::function<void()>& lavoro) {
        model::AttendiDatabaseLibero(cosa, [&] {
            try {
                lavoro();
            } catch (...) {
                model::closeAndReleaseCurrent();
                throw;
            }
            model::closeAndReleaseCurrent();
        });
    };

    auto azienda = std::make_shared<model::Azienda>();
    azienda->Azienda = kAzienda;
    azienda->Ditta = kAzienda;
    azienda->RagioneSociale = "CONFEZIONI CAMPIONE SPA";
    azienda->Tipologia = 3;
    scrivi("Azienda campione", [&] { app.Aziende()->Add(azienda); });
    auto linee = azienda->Linee();
    for (const auto& p : kPartecipazioni)
        scrivi("Linee dell'azienda campione", [&] {
            linee->Add(p.linea, p.descrizioneLinea);
            if (linee->lastError())
                throw *linee->lastError();
        });

    std::shared_ptr<model::Manifestazione> evento;
    for (const auto& m : *app.Manifestazioni())
        if (m->Descrizione == kEvento)
            evento = m;
    if (!evento) {
        evento = std::make_shared<model::Manifestazione>();
        evento->Descrizione = kEvento;
        evento->DataInizio = "20270115";
        evento->Sigla = "FC";
        scrivi("Manifestazione campione", [&] { app.Manifestazioni()->Add(evento); });
    }
    auto partecipazioni = evento->AziendeManifestazione();
    for (const auto& p : kPartecipazioni)
        scrivi("Partecipazioni campione", [&] {
            std::string linea = p.linea, collezione = p.collezione, descrizione = p.descrizione;
            partecipazioni->Add(kAzienda, linea, collezione, descrizione);
        });

    scrivi("Parametri campione", [&] { model::LeggiParametriGenerali(evento->codice, kAzienda)->Update(); });

    // The mobile-app export of the sample company, unless the settings name
    // another company for it already. The settings are written with the
    // end of the command, as every command's are: a file that cannot take
    // them fails the command there, with the reason, once.
    if (auto ini = app.FileINI(); ini && (!ini->AppIOSDevice || core::Trim(ini->AppAziendaMobile).empty())) {
        ini->AppIOSDevice = true;
        ini->AppAziendaMobile = kAzienda;
        ini->AppPathExportApache = kFileMobile;
        for (std::string* lunghezza : {&ini->AppLungBarcodeArticolo, &ini->AppLungBarcodeColore,
                                       &ini->AppLungBarcodeCliente, &ini->AppLungBarcodeSerie})
            *lunghezza = "6";
        // A price list's barcode is its sales-area code, three digits: a
        // longer barcode names no list of the terminal database.
        ini->AppLungBarcodeListino = "3";
    }
    if (!platform::FolderExists(kCartellaMobile))
        platform::MkDir(kCartellaMobile);

    const auto attivo = app.Manifestazione();
    ctx.out << "company " << kAzienda << " " << azienda->RagioneSociale << ", type " << azienda->Tipologia
            << ", lines " << linee->Count() << "\n";
    ctx.out << "event " << evento->codice << " " << evento->Descrizione << ", participations "
            << partecipazioni->Count() << "\n";
    if (!attivo || attivo->codice != evento->codice) {
        ctx.err << "kaldu setup-sample: another event is the active one; the import works on that event\n";
        return 1;
    }
    return 0;
}

}  // namespace kaldu::app

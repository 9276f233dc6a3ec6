// `kaldu window NAME [--event CODE] [--company CODE]`: opens one of the built windows on the
// data root, to try it by hand, and prints what it handed back. The
// application (QApplication) exists only while a window is open.
//
// Param, the link parameter window of the warehouse load, needs --company
// and prints the values it stored.
//
// frmManifestazione is opened as the shell's fair configuration window
// opens it: a new event, or with --event the stored event with its
// participations; a confirmed window is stored through the model (the event
// first, so that no participation names a missing event, then the rows
// kept or added, then the rows that left the grid), and every failed write
// is reported and fails the command.
//
// On the offscreen platform (no screen) each window is shown and closed at
// once (--grab FILE saves its picture as PNG first) and message boxes stay
// on the console, so the command still ends.
#include "app/Command.h"
#include "core/Globals.h"
#include "core/Shell.h"
#include "core/Vb.h"
#include "model/Azienda.h"
#include "model/AziendaManifestazione.h"
#include "model/CKALDU.h"
#include "model/Manifestazione.h"
#include "model/SchedaAziendaManif.h"
#include "model/SchedaManifestazione.h"
#include "platform/Error.h"
#include "platform/qt/QtDesktop.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtUiServices.h"
#include "ui/Log.h"
#include "ui/Param.h"
#include "ui/common/Finestre.h"
#include "ui/frmAttesa.h"
#include "ui/frmAziendaManif.h"
#include "ui/frmManifestazione.h"
#include "ui/frmOperatore.h"
#include "warehouse/AvvioDwh.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <optional>

namespace kaldu::app {

namespace {

constexpr const char* kFinestre[] = {
    "frmManifestazione", "frmAziendaManif", "frmOperatore", "frmAttesa", "Log", "Param"};

// Without a screen: shown, drawn (and grabbed to a PNG file when asked, to
// look at it) and closed, never waited for.
class ClosingModalRunner : public ui::ModalRunner {
public:
    QString immagine;
    int run(QDialog& dialog) override {
        dialog.show();
        QCoreApplication::processEvents();
        if (!immagine.isEmpty())
            dialog.grab().save(immagine);
        dialog.reject();
        return dialog.result();
    }
};

std::string giornoPrima(const std::string& annoPrima) {
    const std::string d = core::Trim(annoPrima);
    return d.size() == 8 ? d.substr(6, 2) + d.substr(4, 2) + d.substr(0, 4) : "";
}

// Stores a confirmed event and its rows; what failed is returned.
std::vector<std::string> registraManifestazione(model::CKALDU& app,
                                                std::shared_ptr<model::Manifestazione>& evento,
                                                const model::ConsegnaManifestazione& c,
                                                const model::SchedaManifestazione& scheda) {
    std::vector<std::string> errori;
    if (!evento)
        evento = std::make_shared<model::Manifestazione>();
    evento->Descrizione = c.ManifDescrizione;
    evento->DataInizio = c.ManifDataInizio;
    evento->scadenza = c.ManifScadenza;
    evento->Sigla = c.ManifSigla;
    evento->OffertaPerLinea = c.ManifOffertaPerLinea;
    evento->ClientiDiversiPerLinea = c.ManifClientiDiversiPerLinea;
    auto partecipazioni = evento->codice != 0 ? evento->AziendeManifestazione() : nullptr;
    app.Manifestazioni()->Add(evento);  // raises on failure: nothing else is written
    if (!partecipazioni) {
        partecipazioni = std::make_shared<model::AziendeManifestazione>();
        evento->AziendeManifestazione(partecipazioni);
    }
    partecipazioni->Manifestazione = evento->codice;
    std::vector<std::string> tenute;
    for (int32_t i = 1; i <= scheda.UserDataCount; ++i) {
        std::string linea = scheda.AziendaManifestazioneLinea(i);
        std::string collezione = scheda.AziendaManifestazioneCollezione(i);
        std::string descrizione = scheda.AziendaManifestazioneDescrizione(i);
        const std::string codice = scheda.AziendaManifestazioneCodice(i);
        try {
            partecipazioni->Add(codice, linea, collezione, descrizione);
        } catch (const Error& e) {
            errori.push_back("participation " + codice + "/" + collezione + ": " + e.what());
        }
        tenute.push_back(model::AziendeManifestazione::Chiave(codice, linea, collezione));
    }
    std::vector<std::string> via;
    for (const auto& p : *partecipazioni) {
        const auto k = model::AziendeManifestazione::Chiave(p->codice, p->Linea, p->collezione);
        if (std::find(tenute.begin(), tenute.end(), k) == tenute.end())
            via.push_back(k);
    }
    for (const auto& k : via) {
        partecipazioni->Remove(k);
        if (partecipazioni->lastError())
            errori.push_back("removing a participation: " + std::string(partecipazioni->lastError()->what()));
    }
    return errori;
}

int apriManifestazione(CommandContext& ctx, std::optional<int32_t> codiceEvento) {
    auto& app = model::Applicazione();
    model::ConsegnaManifestazione c;
    std::shared_ptr<model::Manifestazione> evento;
    std::vector<model::RigaPartecipazione> righe;
    if (codiceEvento) {
        evento = app.Manifestazioni()->Item(std::to_string(*codiceEvento));
        if (!evento) {
            ctx.err << "kaldu: no event " << *codiceEvento << "\n";
            return 1;
        }
        c.ManifNuova = false;
        c.ManifDescrizione = evento->Descrizione;
        c.ManifDataInizio = giornoPrima(evento->DataInizio);
        c.ManifScadenza = giornoPrima(evento->scadenza);
        c.ManifSigla = evento->Sigla;
        c.ManifOffertaPerLinea = evento->OffertaPerLinea;
        c.ManifClientiDiversiPerLinea = evento->ClientiDiversiPerLinea;
        if (auto p = evento->AziendeManifestazione(); p && app.Aziende())
            righe = model::RigheDaPartecipazioni(*p, *app.Aziende());
    }
    ui::frmManifestazione w(c, model::FontiDaApplicazione(), std::move(righe));
    ui::runModal(w);
    if (w.scheda.UserDataCount < 1) {
        ctx.err << "kaldu: nothing confirmed\n";
        return 1;
    }
    const auto errori = registraManifestazione(app, evento, c, w.scheda);
    for (const auto& e : errori)
        ctx.err << "kaldu: " << e << "\n";
    ctx.out << "event: " << evento->codice << "\n";
    for (int32_t i = 1; i <= w.scheda.UserDataCount; ++i)
        ctx.out << "participation: " << w.scheda.AziendaManifestazioneCodice(i) << "/"
                << core::Trim(w.scheda.AziendaManifestazioneLinea(i)) << "/"
                << w.scheda.AziendaManifestazioneCollezione(i) << "\n";
    return errori.empty() ? 0 : 1;
}

// The link parameter window of a company, as the warehouse load's start
// opens it: on the company's file, or on empty values when it has none;
// "Conferma" stores the file (made when missing).
int apriParam(CommandContext& ctx, const std::string& azienda) {
    if (!warehouse::CodiceAziendaValido(azienda))
        return BadUsage(ctx, "window Param takes --company CODE");
    core::G().AziendaSelezionata = azienda;
    warehouse::AvvioDwh avvio;
    avvio.azienda = azienda;
    warehouse::ParamDwh logica(avvio);
    logica.carica();
    ui::Param w(logica);
    if (ui::runModal(w) != QDialog::Accepted) {
        ctx.err << "kaldu: nothing confirmed\n";
        return 1;
    }
    for (const auto& r : warehouse::kRigheParametriDwh)
        ctx.out << r.nome << '=' << core::RTrim(logica.valori.*r.campo) << '\n';
    return 0;
}

int apriFinestra(CommandContext& ctx, const std::string& nome, std::optional<int32_t> evento,
                 const std::string& azienda, const QString& immagine) {
    if (nome == "Param")
        return apriParam(ctx, azienda);
    if (nome == "frmManifestazione")
        return apriManifestazione(ctx, evento);
    if (nome == "frmAziendaManif") {
        ui::frmAziendaManif d;
        auto aziende = model::Applicazione().Aziende();
        d.scheda.aziende = aziende ? model::VociAziende(*aziende) : std::vector<model::VoceAzienda>{};
        if (!d.carica())
            return 1;
        ui::runModal(d);
        const auto& v = d.scheda.valori;
        ctx.out << "MyCmbAziendaListIndex: " << v.MyCmbAziendaListIndex << "\n";
        if (v.MyCmbAziendaListIndex == -1)
            return 1;
        ctx.out << "MyCmbAzienda: " << v.MyCmbAzienda << "\nMyCmbLinea: " << v.MyCmbLinea
                << "\nMytxtCollezione: " << v.MytxtCollezione << "\nMytxtDescrColl: " << v.MytxtDescrColl
                << "\n";
        return 0;
    }
    if (nome == "frmOperatore") {
        ui::frmOperatore d;
        const std::string r = d.newOperatore("");
        ctx.out << "operator: " << r << "\n";
        return r.empty() ? 1 : 0;
    }
    if (nome == "frmAttesa") {
        ui::frmAttesa w;
        w.mostra();
        QTimer::singleShot(3000, &w, [&w] { w.close(); });
        if (!immagine.isEmpty())
            w.grab().save(immagine);
        if (QGuiApplication::platformName() != "offscreen")
            while (w.isVisible())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return 0;
    }
    if (nome == "Log") {
        ui::Log w;
        ui::runModal(w);
        return 0;
    }
    return 2;
}

}  // namespace

int CmdWindow(CommandContext& ctx) {
    ArgReader a{ctx.args};
    if (a.done())
        return BadUsage(ctx);
    const std::string nome = a.next();
    if (std::find(std::begin(kFinestre), std::end(kFinestre), nome) == std::end(kFinestre))
        return BadUsage(ctx, "unknown window " + nome);
    std::optional<int32_t> evento;
    std::string immagine, azienda;
    while (!a.done()) {
        const std::string opt = a.next();
        if (opt == "--event" && !a.done())
            evento = static_cast<int32_t>(core::Val(a.next()));
        else if (opt == "--company" && !a.done())
            azienda = a.next();
        else if (opt == "--grab" && !a.done())
            immagine = a.next();
        else
            return BadUsage(ctx, "unknown option " + opt);
    }
    if (!ReportPreparation(ctx, core::PreparaCartelleEModelli(), false))
        return 1;

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        ctx.err << "kaldu: no screen to open a window on (set DISPLAY, or QT_QPA_PLATFORM=offscreen)\n";
        return 1;
    }
    static int argc = 1;
    static char programma[] = "kaldu";
    static char* argv[] = {programma, nullptr};
    QApplication qapp(argc, argv);
    const bool schermo = QGuiApplication::platformName() != "offscreen";
    platform::QtUiServices uiServices;
    platform::ScopedUiServices scopedUi(uiServices);
    platform::QtDesktop desktop;
    platform::ScopedDesktop scopedDesktop(desktop);
    platform::QtMessageBox box;
    std::optional<platform::ScopedMessageBoxService> scopedBox;
    if (schermo)
        scopedBox.emplace(box);
    ClosingModalRunner chiude;
    chiude.immagine = QString::fromStdString(immagine);
    std::optional<ui::ScopedModalRunner> scopedRunner;
    // A runner installed by the caller (a test's script) is kept.
    if (!schermo && &platform::service<ui::ModalRunner>() == &platform::defaultService<ui::ModalRunner>())
        scopedRunner.emplace(chiude);
    return apriFinestra(ctx, nome, evento, azienda, chiude.immagine);
}

}  // namespace kaldu::app

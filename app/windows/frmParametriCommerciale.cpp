// The shell's back-office parameters dialog on the values of the settings
// file, as the general parameters window hands them over; prints what it
// hands back. It stores nothing: the general parameters window does.
#include "ui/setup/frmParametriCommerciale.h"

#include "app/Window.h"
#include "core/FileINI.h"
#include "model/Azienda.h"
#include "model/CKALDU.h"

namespace kaldu::app::windows {

namespace {

int apri(WindowContext& w) {
    w.args.end();
    auto& app = model::Applicazione();
    const auto& ini = *app.FileINI();
    const auto azienda = app.Azienda();
    const std::string r = ui::frmParametriCommerciale::AggiornaConfigurazione(
        ini.AppCodiceLDAP, ini.AppEmailMittenteBrondavisse, azienda ? azienda->Ditta : "",
        ini.AppPrefissoTestDitta);
    w.cmd.out << "result: " << r << "\n";
    if (r.rfind("ANNULLA", 0) != 0)
        return 0;
    w.cmd.err << "kaldu window: nothing confirmed\n";
    return 1;
}

}  // namespace

extern const WindowOpener frmParametriCommerciale = {"frmParametriCommerciale", "", apri};

}  // namespace kaldu::app::windows

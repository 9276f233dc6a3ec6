// The system settings window on the data root: the settings, the companies
// and their lines, as a user edits them.
#include "ui/setup/frmConf_Systema.h"

#include "app/Window.h"
#include "model/CKALDU.h"
#include "ui/common/Finestre.h"

namespace kaldu::app::windows {

namespace {

int apri(WindowContext& w) {
    w.args.end();
    model::Applicazione();
    ui::frmConf_Systema finestra;
    ui::runModal(finestra);
    return 0;
}

}  // namespace

extern const WindowOpener frmConf_Systema = {"frmConf_Systema", "", apri};

}  // namespace kaldu::app::windows

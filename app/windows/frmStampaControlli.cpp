// The check-results window on a query of the company database.
#include "ui/checks/frmStampaControlli.h"

#include "app/FinestreControlli.h"

namespace kaldu::app::windows {

namespace {

int apri(WindowContext& w) {
    ui::frmStampaControlli finestra;
    return ApriFinestraControlli(
        w, finestra,
        {"SELECT * FROM TMP_AC", "Controlli di congruita'", true, DefinizioneControlli::Controllo::Dati});
}

}  // namespace

extern const WindowOpener frmStampaControlli = {
    "frmStampaControlli", "[--company CODE] [--check N] [--sql TEXT] [--title TEXT] [--column N] [--print]",
    apri};

}  // namespace kaldu::app::windows

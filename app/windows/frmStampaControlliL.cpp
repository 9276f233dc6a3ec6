// The result window of the sales-area check, on TR_Errori of the company
// database.
#include "ui/checks/frmStampaControlliL.h"

#include "app/FinestreControlli.h"

namespace kaldu::app::windows {

namespace {

int apri(WindowContext& w) {
    ui::frmStampaControlliL finestra;
    return ApriFinestraControlli(w, finestra,
                                 {"SELECT * FROM TR_ERRORI order by serie, numero",
                                  "Controllo di congruita' Aree di Vendita a seguito modifica listini", false,
                                  DefinizioneControlli::Controllo::AreeDiVendita});
}

}  // namespace

extern const WindowOpener frmStampaControlliL = {
    "frmStampaControlliL", "[--company CODE] [--check] [--sql TEXT] [--title TEXT] [--print]", apri};

}  // namespace kaldu::app::windows

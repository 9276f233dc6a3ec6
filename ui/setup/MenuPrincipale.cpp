// The main menu's default: no pictures.
#include "ui/setup/MenuPrincipale.h"

#include "core/Messaggio.h"

namespace kaldu::ui {

QString MenuSenzaImmagini::caption() {
    return QString::fromUtf8(core::kTitoloApplicazione);
}

}  // namespace kaldu::ui

namespace kaldu::platform {
template <> ui::MenuPrincipale& defaultService<ui::MenuPrincipale>() {
    static ui::MenuSenzaImmagini menu;
    return menu;
}
}  // namespace kaldu::platform

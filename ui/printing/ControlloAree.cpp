// The sales-area check with its result window.
#include "ui/printing/ControlloAree.h"

#include "platform/MessageBox.h"
#include "ui/checks/frmStampaControlliL.h"
#include "ui/common/Protetto.h"

namespace kaldu::ui {

printing::EsitoControlloAree ControllaAreeDiVenditaConFinestra(QWidget* parent) {
    return printing::ControllaAreeDiVendita([parent] {
        frmStampaControlliL finestra(parent);
        finestra.impostaTitolo(printing::kTitoloControlloAree);
        try {
            finestra.mostra();
        } catch (const Error& e) {
            // TR_Errori is rebuilt and stays: only the list could not be read.
            platform::showMessageBox(testoErrore(e).toStdString(), "", 16);
        }
    });
}

}  // namespace kaldu::ui

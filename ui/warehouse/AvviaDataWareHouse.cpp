// The start of the warehouse load with its windows.
#include "ui/warehouse/AvviaDataWareHouse.h"

#include "core/Globals.h"
#include "ui/common/Finestre.h"
#include "ui/warehouse/Attesa.h"
#include "ui/warehouse/Param.h"
#include "warehouse/AvvioDwh.h"

namespace kaldu::ui {

// Runs the load's windows in order around one AvvioDwh, a local that the parameter logic and the
// wait window share by reference. A failed check or a cancelled parameter window returns before
// the load begins.
void AvviaDataWareHouse() {
    warehouse::AvvioDwh avvio;
    avvio.azienda = core::G().AziendaSelezionata;
    if (!avvio.controlliIniziali())
        return;
    warehouse::ParamDwh logica(avvio);
    logica.carica();
    {
        Param param(logica);
        if (runModal(param) != QDialog::Accepted)
            avvio.ParametriAnnullati = true;
    }
    if (!avvio.dopoParametri())
        return;
    Attesa attesa(avvio);
    runModal(attesa);
}

}  // namespace kaldu::ui

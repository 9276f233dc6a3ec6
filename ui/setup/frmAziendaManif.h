// The participation dialog: a company, one of its lines and a price list
// with its description, for one row of the event window. The opener sets
// scheda.aziende and the in-values of scheda.valori, calls carica() (false:
// no company, the dialog is not to be shown), may lock the choices, then
// shows it and reads scheda.valori. The rules are in
// model::SchedaAziendaManif. Closed any way but "Conferma" (its close box
// and Escape too), it reports "Chiudi": MyCmbAziendaListIndex -1.
#pragma once

#include "model/SchedaAziendaManif.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

namespace kaldu::ui {

class frmAziendaManif : public QDialog {
public:
    explicit frmAziendaManif(QWidget* parent = nullptr);

    model::SchedaAziendaManif scheda;

    bool carica();
    // Locks the company list, the line list and the price-list code box.
    void blocca(bool bloccato);

    void reject() override;

private:
    void mostraLinee();
    void conferma();

    QComboBox* azienda_ = nullptr;
    QComboBox* linea_ = nullptr;
    QLabel* lblLinee_ = nullptr;
    QLineEdit* collezione_ = nullptr;
    QLineEdit* descrizione_ = nullptr;
    bool caricamento_ = false;
};

}  // namespace kaldu::ui

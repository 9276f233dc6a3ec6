// The window of the articles priced in several collections of the event
// (hostfiles/ArticoliPiuListini.h): LV lists their prices, a ticked row is
// a price to delete; LV_Collezioni lists the price lists met, ticked for
// the ones to keep, which "Aggiorna" (or a choice of cmbColl) turns into
// the marks of LV. "Conferma" checks the marks and deletes; "Chiudi", the
// close box and Escape leave with OperazioneAnnullata set.
#pragma once

#include "hostfiles/ArticoliPiuListini.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace kaldu::ui {

class ListaSpuntabile;

class frmCntArt : public QDialog {
public:
    explicit frmCntArt(QWidget* parent = nullptr);

    // Finds the articles and fills both lists (the window's load).
    void carica();
    void done(int r) override;

    QLabel* Label7 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    ListaSpuntabile* LV = nullptr;
    ListaSpuntabile* LV_Collezioni = nullptr;
    QPushButton* cmdAggionaListaPrezzi = nullptr;
    QComboBox* cmbColl = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    hostfiles::ArticoliPiuListini articoli;

private:
    void leggiSegni();
    void mostraSegni();
    void aggiorna();
    void conferma();
    bool confermata_ = false;
};

}  // namespace kaldu::ui

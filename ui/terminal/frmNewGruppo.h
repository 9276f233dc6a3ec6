// The shell's new sales-area group dialog: the name, currency and unit of
// the area. Afterwards NomeGruppo holds the group's name ("name # CUR/UM")
// and OperazioneAnnullata is true when the user closed without confirming.
// The rules are in terminal::SchedaNuovoGruppo.
#pragma once

#include "terminal/DefinizioneAree.h"

#include <QDialog>
#include <string>

class QLineEdit;

namespace kaldu::ui {

class frmNewGruppo : public QDialog {
public:
    explicit frmNewGruppo(QWidget* parent = nullptr);

    // Shows the dialog modally (through runModal).
    void mostra();

    std::string NomeGruppo;
    bool OperazioneAnnullata = true;
    terminal::SchedaNuovoGruppo scheda;

private:
    void conferma();
    void chiudi();

    QLineEdit* area_ = nullptr;
    QLineEdit* divisa_ = nullptr;
    QLineEdit* um_ = nullptr;
};

}  // namespace kaldu::ui

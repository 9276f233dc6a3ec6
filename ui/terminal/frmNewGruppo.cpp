// The new sales-area group dialog.
#include "ui/terminal/frmNewGruppo.h"

#include "core/Globals.h"
#include "ui/common/Finestre.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kaldu::ui {

namespace {

// Runs a small modal form whose text is judged by `scheda`, not by the window. mostra() shows the
// form, then copies the group's name and the cancelled flag out of `scheda`, the flag into the
// globals as well. conferma() passes the three texts over as typed, and chiudi() tells `scheda`
// before the dialog closes.
QLineEdit* casella(QWidget* parent, const char* nome, int lunghezza) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(nome);
    e->setMaxLength(lunghezza);
    // The width is asked for max(lunghezza, 4) + 1 characters: a limit of 2 gives 5, a limit of 10
    // gives 11.
    e->setMinimumWidth(larghezzaQ(*e, std::max(lunghezza, 4) + 1));
    return e;
}

}  // namespace

frmNewGruppo::frmNewGruppo(QWidget* parent) : QDialog(parent) {
    setObjectName("frmNewGruppo");
    setWindowTitle("    Definizione Nuovo Area di Vendita");
    using S = terminal::SchedaNuovoGruppo;
    area_ = casella(this, "txtAreaDiVendita", S::LUNGHEZZA_AREA);
    divisa_ = casella(this, "txtDivisa", S::LUNGHEZZA_DIVISA);
    um_ = casella(this, "txtUM", S::LUNGHEZZA_UM);
    auto* form = new QFormLayout;
    form->addRow("Area di Vendita", area_);
    form->addRow("Divisa", divisa_);
    form->addRow("UM", um_);
    auto* pulsanti = pulsantiConfermaChiudi(
        *this, "cmdOK", "cmdCancel", [this] { conferma(); }, [this] { chiudi(); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(pulsanti);
}

void frmNewGruppo::mostra() {
    impostaForm(*this);
    // Holds only while the dialog is open; the result is read from `scheda` after runModal.
    OperazioneAnnullata = true;
    area_->setFocus();
    runModal(*this);
    NomeGruppo = scheda.NomeGruppo;
    OperazioneAnnullata = scheda.OperazioneAnnullata;
    core::G().OperazioneAnnullata = OperazioneAnnullata;
}

void frmNewGruppo::conferma() {
    scheda.area = area_->text().toStdString();
    scheda.divisa = divisa_->text().toStdString();
    scheda.um = um_->text().toStdString();
    // A refusal leaves the dialog open with the typed text still in its boxes.
    if (scheda.Conferma())
        accept();
}

void frmNewGruppo::chiudi() {
    scheda.Chiudi();
    reject();
}

}  // namespace kaldu::ui

// The operator dialog.
#include "ui/checks/frmOperatore.h"

#include "ui/common/Controlli.h"
#include "ui/common/Finestre.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kaldu::ui {

// Builds the two boxes and their buttons but fills nothing in; apri does that at each opening. The
// code box takes at most 2 characters and the name box 255.
frmOperatore::frmOperatore(QWidget* parent) : QDialog(parent) {
    setObjectName("frmOperatore");
    setWindowTitle("    Operatore");
    codice_ = new QLineEdit(this);
    codice_->setObjectName("txtCodiceOperatore");
    codice_->setMaxLength(2);
    codice_->setFixedWidth(larghezzaQ(*codice_, 4));
    nominativo_ = new QLineEdit(this);
    nominativo_->setObjectName("txtNominativoOperatore");
    nominativo_->setMaxLength(255);
    nominativo_->setMinimumWidth(larghezzaQ(*nominativo_, 24));

    auto* form = new QFormLayout;
    form->addRow("Codice Operatore", codice_);
    form->addRow("Nominativo", nominativo_);
    auto* pulsanti = pulsantiConfermaChiudi(
        *this, "cmdOK", "cmdCancel", [this] { conferma(); }, [this] { chiudi(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bandaTitolo(*this, "    Operatore"));
    layout->addLayout(form);
    layout->addLayout(pulsanti);
}

std::string frmOperatore::newOperatore(const std::string& params) {
    return apri(params, false);
}

std::string frmOperatore::updateOperatore(const std::string& params) {
    return apri(params, true);
}

// Carries both public entries: scheda parses the parameters, the boxes show its values, and
// runModal returns once the dialog is closed. The result is therefore taken from scheda
// afterwards, not from the boxes.
std::string frmOperatore::apri(const std::string& params, bool modifica) {
    // The shell sets the dialog up before the boxes are filled.
    impostaForm(*this);
    scheda.prepara(params, modifica);
    codice_->setText(QString::fromStdString(scheda.codice));
    nominativo_->setText(QString::fromStdString(scheda.nominativo));
    // An existing operator's code cannot be changed, so its box is disabled and the focus goes to
    // the name; a new operator starts at the code.
    codice_->setEnabled(!modifica);
    (modifica ? nominativo_ : codice_)->setFocus();
    runModal(*this);
    return scheda.testo();
}

// The boxes are copied into scheda before it judges them. If it refuses, the dialog stays open
// with the typed text.
void frmOperatore::conferma() {
    scheda.codice = codice_->text().toStdString();
    scheda.nominativo = nominativo_->text().toStdString();
    if (scheda.conferma())
        accept();
}

void frmOperatore::chiudi() {
    // scheda is told of the cancel before the dialog closes, because apri reads its text right
    // after.
    scheda.chiudi();
    reject();
}

}  // namespace kaldu::ui

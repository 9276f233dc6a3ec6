// The participation dialog.
#include "ui/setup/frmAziendaManif.h"

#include "ui/common/Controlli.h"
#include "ui/common/Finestre.h"
#include "ui/common/Protetto.h"
#include "ui/common/Tasti.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kaldu::ui {

// Lets the user choose a company, one of its lines and a price list, with `scheda` holding the
// state behind the widgets. A company change goes to scheda.scegliAzienda() and rebuilds the line
// list, a line change goes to scheda.scegliLinea(), and the two text boxes are read only by
// conferma(). While caricamento_ is set, both combo box handlers ignore signals, so that filling a
// list is not taken for a user's choice.
frmAziendaManif::frmAziendaManif(QWidget* parent) : QDialog(parent) {
    setObjectName("frmAziendaManif");
    setWindowTitle("    Azienda Gestita");
    azienda_ = new QComboBox(this);
    azienda_->setObjectName("cmbAzienda");
    azienda_->setMinimumContentsLength(30);
    linea_ = new QComboBox(this);
    linea_->setObjectName("cmbLinea");
    linea_->setMinimumContentsLength(30);
    lblLinee_ = new QLabel("Linea", this);
    lblLinee_->setObjectName("lblLinee");
    collezione_ = new QLineEdit(this);
    collezione_->setObjectName("txtCollezione");
    collezione_->setMaxLength(5);
    collezione_->setFixedWidth(larghezzaQ(*collezione_, 7));
    descrizione_ = new QLineEdit(this);
    descrizione_->setObjectName("txtDescrColl");
    descrizione_->setMaxLength(60);
    descrizione_->setMinimumWidth(larghezzaQ(*descrizione_, 24));

    auto* griglia = new QGridLayout;
    griglia->addWidget(new QLabel("Azienda", this), 0, 0);
    griglia->addWidget(azienda_, 0, 1);
    griglia->addWidget(lblLinee_, 1, 0);
    griglia->addWidget(linea_, 1, 1);
    griglia->addWidget(new QLabel("Listino", this), 2, 0);
    griglia->addWidget(collezione_, 2, 1, Qt::AlignLeft);
    griglia->addWidget(new QLabel("Descrizione Listino", this), 3, 0);
    griglia->addWidget(descrizione_, 3, 1);
    griglia->setColumnStretch(1, 1);
    auto* pulsanti = pulsantiConfermaChiudi(
        *this, "cmdOK", "cmdCancel", [this] { conferma(); }, [this] { reject(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bandaTitolo(*this, windowTitle()));
    layout->addLayout(griglia);
    layout->addLayout(pulsanti);

    connect(azienda_, &QComboBox::currentIndexChanged, this, protetto([this](int i) {
                if (caricamento_)
                    return;
                scheda.scegliAzienda(i);
                mostraLinee();
            }));
    connect(linea_, &QComboBox::currentIndexChanged, this, protetto([this](int i) {
                if (!caricamento_)
                    scheda.scegliLinea(i);
            }));
    clearChoiceOnBackspace(azienda_);
    clearChoiceOnBackspace(linea_);
    upperCaseWhileTyping(collezione_);
    forwardKeysToShell(*this);
}

bool frmAziendaManif::carica() {
    impostaForm(*this);
    if (!scheda.carica())
        return false;
    // Adding the first item to an empty combo box makes it current and signals index 0; unmuted,
    // that would replace the company already chosen in `scheda`.
    caricamento_ = true;
    azienda_->clear();
    for (const auto& a : scheda.aziende)
        azienda_->addItem(QString::fromStdString(a.testo()));
    azienda_->setCurrentIndex(scheda.aziendaScelta());
    caricamento_ = false;
    // Taken before the rebuild, which leaves the combo box with no line chosen.
    const int linea = scheda.lineaScelta();
    mostraLinee();
    // Needed besides setCurrentIndex(): with a line of -1 the box is already at -1 and sends no
    // signal.
    scheda.scegliLinea(linea);
    linea_->setCurrentIndex(linea);
    collezione_->setText(QString::fromStdString(scheda.collezione));
    descrizione_->setText(QString::fromStdString(scheda.descrizione));
    return true;
}

void frmAziendaManif::mostraLinee() {
    // The former value is restored at the end, not simply false, so a caller that has muted the
    // signals keeps them muted.
    const bool prima = caricamento_;
    caricamento_ = true;
    linea_->clear();
    for (const auto& l : scheda.linee())
        linea_->addItem(QString::fromStdString(l.testo()));
    // Undoes the automatic choice of the first item.
    linea_->setCurrentIndex(-1);
    caricamento_ = prima;
    linea_->setVisible(scheda.lineeVisibili());
    lblLinee_->setVisible(scheda.lineeVisibili());
}

// The description box stays editable in both states.
void frmAziendaManif::blocca(bool bloccato) {
    azienda_->setEnabled(!bloccato);
    linea_->setEnabled(!bloccato);
    bloccaCasella(collezione_, bloccato);
}

// The combo boxes need no reading here, as their handlers have already passed each choice to
// `scheda`. When scheda.conferma() returns false the dialog stays open.
void frmAziendaManif::conferma() {
    scheda.collezione = collezione_->text().toStdString();
    scheda.descrizione = descrizione_->text().toStdString();
    if (scheda.conferma())
        accept();
}

void frmAziendaManif::reject() {
    // Must run before the base call ends the dialog, so that the opener finds the values of a
    // closed dialog in `scheda`.
    scheda.chiudi();
    QDialog::reject();
}

}  // namespace kaldu::ui

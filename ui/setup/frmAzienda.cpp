// The company window.
#include "ui/setup/frmAzienda.h"

#include "platform/Desktop.h"
#include "ui/common/Controlli.h"
#include "ui/common/Finestre.h"
#include "ui/common/Protetto.h"
#include "ui/common/Tasti.h"
#include "ui/setup/frmLinea.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kaldu::ui {

namespace {

// Edits one company in a modal dialog that works on its own copy of the data, `scheda`. The
// constructor fills the boxes from it, attiva() exchanges the Vorsep code with it at each
// activation, and leggiCaselle() copies the boxes back on confirm. Changes to the product lines go
// straight into `scheda`, after which mostraLinee() rebuilds the list. The window closes as
// accepted only when scheda.conferma() returns true. The key filter here hands each key to the
// model and beeps when the model asks for it.
void filtroCodice(QLineEdit* box) {
    addKeyHandler(box, [](int16_t& KeyAscii) {
        bool beep = false;
        KeyAscii = model::FiltroTastoCodice(KeyAscii, beep);
        if (beep)
            platform::desktop().beep();
    });
}

}  // namespace

// The body reads `scheda`, not `s`, which has already been moved from. `aziende` is kept as a bare
// pointer, so the caller must keep the companies alive while the window exists; it may be null and
// is passed on to scheda.conferma() as it is.
frmAzienda::frmAzienda(model::SchedaAzienda s, const model::Aziende* aziende, int16_t tipoImportazione,
                       QWidget* parent)
    : QDialog(parent), scheda(std::move(s)), aziende_(aziende), tipoImportazione_(tipoImportazione) {
    setObjectName("frmAzienda");
    setWindowTitle("    Azienda");
    azienda_ = new QLineEdit(QString::fromStdString(scheda.txtAzienda), this);
    azienda_->setObjectName("txtAzienda");
    azienda_->setMaxLength(2);
    azienda_->setFixedWidth(larghezzaQ(*azienda_, 4));
    // The code can be typed only when `codiceModificabile` is set, as it is for a new company;
    // conferma() later tests this same read-only state.
    bloccaCasella(azienda_, !scheda.codiceModificabile);
    descrizione_ = new QLineEdit(QString::fromStdString(scheda.txtDescrAzienda), this);
    descrizione_->setObjectName("txtDescrAzienda");
    descrizione_->setMaxLength(30);
    descrizione_->setMinimumWidth(larghezzaQ(*descrizione_, 24));
    vorsep_ = new QLineEdit(QString::fromStdString(scheda.txtVorsep), this);
    vorsep_->setObjectName("txtVorsep");
    vorsep_->setMaxLength(3);
    vorsep_->setFixedWidth(larghezzaQ(*vorsep_, 5));
    lblVorsep_ = new QLabel("Codice Ditta Vorsep", this);
    lblVorsep_->setObjectName("lblVorsep");
    filtroCodice(azienda_);
    filtroCodice(vorsep_);
    normaliseOnLeave(azienda_, [](const QString& t) {
        return QString::fromStdString(model::CodiceDueCifre(t.toStdString()));
    });

    auto* gruppoTipo = new QGroupBox("Tipologia Azienda", this);
    // The position in this list is the value exchanged with scheda.optTipologia, so reordering the
    // names would change what a stored type means.
    tipologia_ = std::make_unique<GruppoOpzioni>(
        gruppoTipo, "optTipologia",
        std::vector<QString>{"Lanificio", "Filatura", "Tessuti Speciali", "Confezione"});
    auto* layoutTipo = new QVBoxLayout(gruppoTipo);
    for (auto* b : tipologia_->pulsanti())
        layoutTipo->addWidget(b);
    tipologia_->scegli(scheda.optTipologia);

    auto* gruppoLinee = new QGroupBox("Linee di Prodotto dell'Azienda", this);
    linee_ = new QListWidget(gruppoLinee);
    linee_->setObjectName("ListLinee");
    linee_->setMinimumWidth(larghezzaQ(*linee_, 28));
    auto* aggiungi = pulsante(gruppoLinee, "Command2", "Aggiungi");
    modifica_ = pulsante(gruppoLinee, "Command3", "Modifica");
    elimina_ = pulsante(gruppoLinee, "Command4", "Elimina");
    modifica_->setEnabled(false);
    elimina_->setEnabled(false);
    auto* colonnaLinee = new QVBoxLayout;
    colonnaLinee->addWidget(aggiungi);
    colonnaLinee->addWidget(modifica_);
    colonnaLinee->addWidget(elimina_);
    colonnaLinee->addStretch();
    auto* layoutLinee = new QHBoxLayout(gruppoLinee);
    layoutLinee->addWidget(linee_, 1);
    layoutLinee->addLayout(colonnaLinee);

    auto* griglia = new QGridLayout;
    griglia->addWidget(new QLabel("Codice Azienda", this), 0, 0);
    griglia->addWidget(azienda_, 0, 1, Qt::AlignLeft);
    griglia->addWidget(new QLabel("Descrizione Azienda", this), 1, 0);
    griglia->addWidget(descrizione_, 1, 1);
    griglia->addWidget(lblVorsep_, 2, 0);
    griglia->addWidget(vorsep_, 2, 1, Qt::AlignLeft);
    griglia->setColumnStretch(1, 1);
    auto* alto = new QHBoxLayout;
    alto->addLayout(griglia, 1);
    alto->addWidget(gruppoTipo);

    auto* pulsanti = pulsantiConfermaChiudi(
        *this, "cmdOK", "cmdCancel", [this] { conferma(); }, [this] { chiudi(); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(alto);
    layout->addWidget(gruppoLinee, 1);
    layout->addLayout(pulsanti);

    connect(linee_, &QListWidget::itemClicked, this, protetto([this] {
                const bool scelta = linee_->currentRow() >= 0;
                modifica_->setEnabled(scelta);
                elimina_->setEnabled(scelta);
            }));
    // `this->` is needed: the local button pointer `aggiungi` hides the method of the same name.
    connect(aggiungi, &QPushButton::clicked, this, protetto([this] { this->aggiungi(); }));
    connect(modifica_, &QPushButton::clicked, this, protetto([this] { modifica(); }));
    connect(elimina_, &QPushButton::clicked, this, protetto([this] { elimina(); }));
    forwardKeysToShell(*this);
    impostaForm(*this);
    mostraLinee();
}

// Defaulted here and not in the header, where GruppoOpzioni is only declared: the unique_ptr needs
// the complete type to delete it.
frmAzienda::~frmAzienda() = default;

void frmAzienda::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    eseguiProtetto([this] { attiva(); });
}

void frmAzienda::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    // Qt sends ActivationChange on losing the activation too; isActiveWindow() keeps only the
    // gain, such as the return from the line dialog.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        eseguiProtetto([this] { attiva(); });
}

// The typed code goes into `scheda` first, because the box is then rewritten from there; without
// that step each activation would bring back an older text. A true result hides both the box and
// its label.
void frmAzienda::attiva() {
    scheda.txtVorsep = vorsep_->text().toStdString();
    const bool nascosto = scheda.attivazione(tipoImportazione_);
    vorsep_->setText(QString::fromStdString(scheda.txtVorsep));
    vorsep_->setVisible(!nascosto);
    lblVorsep_->setVisible(!nascosto);
}

// Row i of the list is entry i of ListLinee, which lets modifica() and elimina() pass the row on
// as an index. A rebuild drops the selection, so both buttons go off until the next click.
void frmAzienda::mostraLinee() {
    linee_->clear();
    for (const auto& voce : scheda.ListLinee)
        linee_->addItem(QString::fromStdString(voce));
    linee_->setCurrentRow(-1);
    linee_->clearSelection();
    modifica_->setEnabled(false);
    elimina_->setEnabled(false);
}

void frmAzienda::aggiungi() {
    frmLinea finestra(model::SchedaLinea{}, this);
    std::optional<model::SchedaLinea> esito;
    if (runModal(finestra) == QDialog::Accepted)
        esito = finestra.scheda;
    // Called after a cancel too, with an empty `esito`.
    scheda.aggiungiLinea(esito);
    mostraLinee();
}

void frmAzienda::modifica() {
    const int riga = linee_->currentRow();
    if (riga < 0)
        return;
    frmLinea finestra(scheda.lineaDaModificare(riga), this);
    runModal(finestra);
    // Unlike aggiungi(), this ignores how the dialog was closed: its `scheda` is handed over after
    // a cancel as well.
    scheda.modificaLinea(riga, finestra.scheda);
    mostraLinee();
}

void frmAzienda::elimina() {
    const int riga = linee_->currentRow();
    if (riga < 0)
        return;
    // On false the list stays as it is, with its selection and buttons.
    if (scheda.eliminaLinea(riga))
        mostraLinee();
}

// The product lines are not read here, since `scheda` already holds them.
void frmAzienda::leggiCaselle() {
    scheda.txtAzienda = azienda_->text().toStdString();
    scheda.txtVorsep = vorsep_->text().toStdString();
    scheda.txtDescrAzienda = descrizione_->text().toStdString();
    scheda.optTipologia = tipologia_->scelta();
}

void frmAzienda::conferma() {
    // Clicking "Conferma" leaves the code box first.
    if (!azienda_->isReadOnly())
        azienda_->setText(QString::fromStdString(model::CodiceDueCifre(azienda_->text().toStdString())));
    // Must follow the normalising above, so that the check sees the two-digit form of the code. If
    // the check fails the window stays open with the texts as typed.
    leggiCaselle();
    if (scheda.conferma(aziende_))
        accept();
}

void frmAzienda::chiudi() {
    // Comes before reject() because the opener looks at the fields of `scheda`, not at the
    // dialog's result code.
    scheda.chiudi();
    reject();
}

}  // namespace kaldu::ui

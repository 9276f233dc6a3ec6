// The operators window.
#include "ui/setup/frmOperatori.h"

#include "core/Messaggio.h"
#include "core/Shell.h"
#include "model/Operatori.h"
#include "platform/Error.h"
#include "platform/MessageBox.h"
#include "ui/checks/frmOperatore.h"
#include "ui/common/Controlli.h"
#include "ui/common/Finestre.h"
#include "ui/common/Protetto.h"
#include "ui/common/Tasti.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kaldu::ui {

namespace {

// "code|name" as the operator dialog hands it back.
std::pair<std::string, std::string> parti(const std::string& testo) {
    // Splits at the first bar only: "12|A|B" gives "12" and "A|B". Without a bar the whole text is
    // the code and the name is empty.
    const auto sep = testo.find('|');
    if (sep == std::string::npos)
        return {testo, {}};
    return {testo.substr(0, sep), testo.substr(sep + 1)};
}

}  // namespace

// Builds the list and its buttons, then loads the operators last, since carica needs both. Adding,
// modifying and deleting all go through esegui, which stores the change and reloads the list.
frmOperatori::frmOperatori(QWidget* parent) : QDialog(parent) {
    setObjectName("frmOperatori");
    setWindowTitle("    Operatori");
    elenco_ = new QTreeWidget(this);
    elenco_->setObjectName("ListOperatori");
    elenco_->setRootIsDecorated(false);
    elenco_->setColumnCount(2);
    elenco_->setHeaderLabels({traduci("Codice"), traduci("Nominativo")});
    elenco_->header()->resizeSection(0, larghezzaQ(*elenco_, 6));
    elenco_->setMinimumSize(larghezzaQ(*elenco_, 30), larghezzaQ(*elenco_, 16));
    auto* aggiungi = pulsante(this, "cmdAggiungi", "Aggiungi");
    modifica_ = pulsante(this, "cmdModifica", "Modifica");
    elimina_ = pulsante(this, "cmdElimina", "Elimina");
    auto* chiudi = pulsante(this, "cmdCancel", "Chiudi");
    setCloseButton(chiudi);
    auto* colonna = new QVBoxLayout;
    colonna->addWidget(aggiungi);
    colonna->addWidget(modifica_);
    colonna->addWidget(elimina_);
    colonna->addStretch();
    colonna->addWidget(chiudi);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(elenco_, 1);
    layout->addLayout(colonna);

    connect(elenco_, &QTreeWidget::itemSelectionChanged, this, protetto([this] {
                // Modify and delete need a current row, so they follow it.
                const bool scelto = elenco_->currentItem() != nullptr;
                modifica_->setEnabled(scelto);
                elimina_->setEnabled(scelto);
            }));
    // The explicit this-> is needed because the local button variable has the same name as the
    // method.
    connect(aggiungi, &QPushButton::clicked, this, protetto([this] { this->aggiungi(); }));
    connect(modifica_, &QPushButton::clicked, this, protetto([this] { modifica(); }));
    connect(elimina_, &QPushButton::clicked, this, protetto([this] { elimina(); }));
    connect(chiudi, &QPushButton::clicked, this, protetto([this] { reject(); }));
    forwardKeysToShell(*this);
    impostaForm(*this);
    carica();
}

void frmOperatori::carica() {
    // The list is emptied before reading, so if the read fails the user sees the message and an
    // empty list, not old rows.
    elenco_->clear();
    try {
        for (const auto& o : model::LeggiOperatori())
            elenco_->addTopLevelItem(new QTreeWidgetItem(
                {QString::fromStdString(o.Codice), QString::fromStdString(o.Nominativo)}));
    } catch (const std::exception& e) {
        core::Messaggio(testoErrore(e).toStdString());
    }
    // No row is current after a load. The buttons are greyed by hand because the selection signal
    // is not sent when nothing was selected before.
    elenco_->setCurrentItem(nullptr);
    modifica_->setEnabled(false);
    elimina_->setEnabled(false);
}

// Runs one database change and turns an exception into a message. Error is caught first because
// its number singles out a duplicate key, which gets its own text. The reload follows success and
// failure alike, so the list shows what is stored.
void frmOperatori::esegui(const std::function<void()>& cambio) {
    try {
        cambio();
    } catch (const Error& e) {
        core::Messaggio(e.number() == errnum::DuplicateKey ? "Codice Operatore già presente!"
                                                           : testoErrore(e).toStdString());
    } catch (const std::exception& e) {
        core::Messaggio(testoErrore(e).toStdString());
    }
    carica();
}

void frmOperatori::aggiungi() {
    frmOperatore d(this);
    const std::string testo = d.newOperatore("");
    // An empty text means the dialog gave no operator, and nothing is stored or reloaded.
    if (testo.empty())
        return;
    const auto [codice, nome] = parti(testo);
    esegui([&] { model::AggiungiOperatore(codice, nome); });
}

void frmOperatori::modifica() {
    const auto* voce = elenco_->currentItem();
    if (!voce)
        return;
    frmOperatore d(this);
    // The row is passed in the same "code|name" form that parti splits on the way back.
    const std::string testo =
        d.updateOperatore(voce->text(0).toStdString() + "|" + voce->text(1).toStdString());
    if (testo.empty())
        return;
    // The code sent to the database is the one the dialog returns, not the one in the row.
    const auto [codice, nome] = parti(testo);
    esegui([&] { model::ModificaOperatore(codice, nome); });
}

void frmOperatori::elimina() {
    const auto* voce = elenco_->currentItem();
    if (!voce)
        return;
    // The code is copied out of the row, because the reload in esegui destroys the tree items.
    const std::string codice = voce->text(0).toStdString();
    const std::string domanda = core::Shell().Traduci("Confermi eliminazione Operatore") + " " + codice +
                                " - " + voce->text(1).toStdString() + " ?";
    // Any answer but yes leaves the operator in place.
    if (core::Messaggio(domanda, 4) != platform::IDYES)
        return;
    esegui([&] { model::EliminaOperatore(codice); });
}

}  // namespace kaldu::ui

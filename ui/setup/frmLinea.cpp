// The product-line window.
#include "ui/setup/frmLinea.h"

#include "ui/common/Controlli.h"
#include "ui/common/Finestre.h"
#include "ui/common/Tasti.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kaldu::ui {

// Edits one product line held in scheda: the constructor fills two boxes from it, and conferma
// offers their text back to scheda.conferma, which decides whether the window may close. The code
// passes through CodiceDueCifre both on leaving its box and on confirming. The parameter is moved
// into scheda before the body runs, so the body must read scheda and not linea.
frmLinea::frmLinea(model::SchedaLinea linea, QWidget* parent) : QDialog(parent), scheda(std::move(linea)) {
    setObjectName("frmLinea");
    setWindowTitle("    Linea di Prodotto");
    linea_ = new QLineEdit(QString::fromStdString(scheda.Linea), this);
    linea_->setObjectName("txtLinea");
    linea_->setMaxLength(2);
    linea_->setFixedWidth(larghezzaQ(*linea_, 4));
    // Only the code can be locked; the description stays editable in both cases.
    bloccaCasella(linea_, !scheda.codiceModificabile);
    descrizione_ = new QLineEdit(QString::fromStdString(scheda.Descrizione), this);
    descrizione_->setObjectName("txtDescr");
    descrizione_->setMaxLength(50);
    descrizione_->setMinimumWidth(larghezzaQ(*descrizione_, 30));
    normaliseOnLeave(linea_, [](const QString& t) {
        return QString::fromStdString(model::CodiceDueCifre(t.toStdString()));
    });

    auto* form = new QFormLayout;
    form->addRow("Codice Linea", linea_);
    form->addRow("Descrizione Linea", descrizione_);
    auto* pulsanti = pulsantiConfermaChiudi(
        *this, "cmdOK", "cmdCancel", [this] { conferma(); }, [this] { reject(); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(pulsanti);
    forwardKeysToShell(*this);
    impostaForm(*this);
}

void frmLinea::conferma() {
    // Clicking "Conferma" leaves the code box first.
    linea_->setText(QString::fromStdString(model::CodiceDueCifre(linea_->text().toStdString())));
    // When scheda refuses the values the window stays open, with the text still in the boxes.
    if (scheda.conferma(linea_->text().toStdString(), descrizione_->text().toStdString()))
        accept();
}

}  // namespace kaldu::ui

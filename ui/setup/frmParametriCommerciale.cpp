// The back-office parameters dialog.
#include "ui/setup/frmParametriCommerciale.h"

#include "core/Messaggio.h"
#include "core/Vb.h"
#include "model/SchedaParametri.h"
#include "platform/MessageBox.h"
#include "ui/common/Finestre.h"
#include "ui/common/Tasti.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kaldu::ui {

namespace {

// A lunghezza of 0 means neither a limit nor a fixed width. Otherwise the width holds one
// character more than the limit, for example 6 for the user code of 5.
QLineEdit* casella(QWidget* parent, const char* nome, const std::string& valore, int lunghezza) {
    auto* t = new QLineEdit(QString::fromStdString(valore), parent);
    t->setObjectName(nome);
    if (lunghezza > 0) {
        // The text is already in the field, and QLineEdit cuts it to the new limit: a stored value
        // of 7 characters in a field of 5 shows only the first 5.
        t->setMaxLength(lunghezza);
        t->setFixedWidth(larghezzaQ(*t, lunghezza + 1));
    }
    return t;
}

}  // namespace

frmParametriCommerciale::frmParametriCommerciale(const std::string& parCodiceWorkstation,
                                                 const std::string& parEmailMittenteBrondavisse,
                                                 const std::string& parCodiceDittaVorsep,
                                                 const std::string& parPrefissoTestDitta, QWidget* parent)
    : QDialog(parent) {
    setObjectName("frmParametriCommerciale");
    setWindowTitle("Gestione commerciale");
    utente_ = casella(this, "txtUtente", parCodiceWorkstation, 5);
    email_ = casella(this, "txtEmail", parEmailMittenteBrondavisse, 0);
    email_->setMinimumWidth(larghezzaQ(*email_, 20));
    prefisso_ = casella(this, "txtPrefisso", parPrefissoTestDitta, 2);
    ditta_ = casella(this, "txtDitta", parCodiceDittaVorsep, 3);
    upperCaseWhileTyping(prefisso_);

    auto* campi = new QGridLayout;
    campi->addWidget(new QLabel("Codice Utente", this), 0, 0);
    campi->addWidget(utente_, 0, 1, Qt::AlignLeft);
    campi->addWidget(new QLabel("Email mittente", this), 1, 0);
    campi->addWidget(email_, 1, 1);
    campi->addWidget(new QLabel("Prefisso ditta di prova", this), 2, 0);
    campi->addWidget(prefisso_, 2, 1, Qt::AlignLeft);
    campi->addWidget(new QLabel("Codice Ditta Vorsep", this), 3, 0);
    campi->addWidget(ditta_, 3, 1, Qt::AlignLeft);
    campi->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campi);
    layout->addLayout(pulsantiConfermaChiudi(
        *this, "cmdOK", "cmdCancel", [this] { conferma(); },
        [this] {
            // Same value as the initial one, so closing by another way, such as Escape, gives the
            // same answer; only conferma() replaces it.
            risposta = "ANNULLA|";
            reject();
        }));
    forwardKeysToShell(*this);
    impostaForm(*this);
}

// Checks the text as typed, before trimming. An empty message means the values are accepted;
// otherwise the message is shown and the dialog stays open with risposta unchanged.
void frmParametriCommerciale::conferma() {
    const model::ValoriCommerciale v{utente_->text().toStdString(), email_->text().toStdString(),
                                     ditta_->text().toStdString(), prefisso_->text().toStdString()};
    if (const std::string errore = model::ControllaValoriCommerciale(v); !errore.empty()) {
        core::Messaggio(errore, platform::MB_ICONSTOP);
        return;
    }
    // Prefix and code are joined with no separator, so the reader must tell them apart by length.
    // User "U1", no e-mail, prefix "TS" and code "123" give "U1||TS123"; without a prefix the last
    // part is just "123".
    risposta = core::Trim(v.CodiceWorkstation) + "|" + core::Trim(v.EmailMittente) + "|" +
               core::Trim(v.PrefissoTestDitta) + core::Trim(v.CodiceDitta);
    accept();
}

// The dialog lives on the stack for one question. The result of runModal() is not needed, because
// risposta already tells a confirmation from a cancellation.
std::string frmParametriCommerciale::AggiornaConfigurazione(const std::string& parCodiceWorkstation,
                                                            const std::string& parEmailMittenteBrondavisse,
                                                            const std::string& parCodiceDittaVorsep,
                                                            const std::string& parPrefissoTestDitta,
                                                            QWidget* parent) {
    frmParametriCommerciale d(parCodiceWorkstation, parEmailMittenteBrondavisse, parCodiceDittaVorsep,
                              parPrefissoTestDitta, parent);
    runModal(d);
    return d.risposta;
}

}  // namespace kaldu::ui

// The link parameter window.
#include "ui/warehouse/Param.h"

#include "core/Messaggio.h"
#include "core/Vb.h"
#include "platform/DataRoot.h"
#include "platform/Desktop.h"
#include "platform/Paths.h"
#include "ui/common/Finestre.h"
#include "ui/common/Protetto.h"
#include "ui/common/Tasti.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

namespace kaldu::ui {

// Binds the widgets to a ParamDwh that the caller owns and that must outlive the window. The
// constructor fills the boxes from it, and conferma() copies them back before asking it to check
// and store. Box valori_[i] belongs to row i of kRigheParametriDwh in both directions, so the
// table's order decides the order on screen. Every way out other than an accepted confirmation
// goes through reject(), which marks the start as cancelled.
Param::Param(warehouse::ParamDwh& logica, QWidget* parent) : QDialog(parent), logica_(logica) {
    setObjectName("Param");
    setWindowTitle("Parametri DataWareHouse");
    auto* form = new QFormLayout;
    for (std::size_t i = 0; i < warehouse::kRigheParametro; ++i) {
        const auto& r = warehouse::kRigheParametriDwh[i];
        // `campo` is a pointer to member, so the table row itself picks the field to show.
        // Trailing blanks are cut because a value padded to its full width would fill the box to
        // its maximum length and leave no room for typing.
        auto* e = new QLineEdit(QString::fromStdString(core::RTrim(logica_.valori.*r.campo)), this);
        e->setObjectName(QString("txt") + r.nome);
        e->setMaxLength(int(r.larghezza));
        // The width follows the field but stops at 24 characters, plus 2 spare: a field of 7 gets
        // 9, one of 60 gets 26.
        e->setMinimumWidth(e->fontMetrics().averageCharWidth() *
                           int(std::min<std::size_t>(r.larghezza, 24) + 2));
        valori_[i] = e;
        QString etichetta = QString::fromLatin1(r.etichetta).remove('=').trimmed();
        // cambiaDirectory() writes into valori_[0], so the database location must stay the first
        // row of the table.
        if (i == 0) {
            auto* riga = new QHBoxLayout;
            auto* cambia = new QPushButton("Cambia Directory", this);
            cambia->setObjectName("cmdCambiaDirectory");
            connect(cambia, &QPushButton::clicked, this, protetto([this] { cambiaDirectory(); }));
            riga->addWidget(e, 1);
            riga->addWidget(cambia);
            form->addRow(etichetta, riga);
        } else {
            form->addRow(etichetta, e);
        }
    }
    soloListini_ = new QCheckBox("Aggiorna solo i Listini", this);
    soloListini_->setObjectName("chkSoloListini");
    soloListini_->setChecked(logica_.soloListini);
    azzera_ = new QCheckBox("Reinizializzazione DATAWAREHOUSE", this);
    azzera_->setObjectName("chkReinizializzazione");
    azzera_->setChecked(logica_.azzera);
    memorizza_ = new QCheckBox("Memorizza questi Parametri come DEFAULT", this);
    memorizza_->setObjectName("chkMemorizza");
    memorizza_->setChecked(logica_.memorizza);

    auto* pulsanti = pulsantiConfermaChiudi(
        *this, "cmdConferma", "cmdChiudi", [this] { this->conferma(); }, [this] { reject(); });

    auto* layout = new QVBoxLayout(this);
    if (logica_.esito != warehouse::EsitoLetturaParametri::Letti) {
        // A file that could not be read is said, not shown as empty values.
        const std::string testo = logica_.motivoLettura.empty() ? warehouse::TestoEsitoLettura(logica_.esito)
                                                                : logica_.motivoLettura;
        auto* esito = new QLabel(QString::fromStdString(testo), this);
        esito->setObjectName("lblEsito");
        layout->addWidget(esito);
    }
    layout->addLayout(form);
    layout->addWidget(soloListini_);
    layout->addWidget(azzera_);
    layout->addWidget(memorizza_);
    layout->addLayout(pulsanti);
    forwardKeysToShell(*this);
    impostaForm(*this);
}

void Param::conferma() {
    // The boxes are copied before any check, so after a refusal logica_.valori already holds what
    // was typed, while the run's own parameters are still unchanged.
    for (std::size_t i = 0; i < warehouse::kRigheParametro; ++i)
        logica_.valori.*warehouse::kRigheParametriDwh[i].campo = valori_[i]->text().toStdString();
    logica_.soloListini = soloListini_->isChecked();
    logica_.azzera = azzera_->isChecked();
    logica_.memorizza = memorizza_->isChecked();
    const std::string errore = logica_.conferma();
    if (!errore.empty()) {
        core::Messaggio(errore, 16);
        return;
    }
    accept();
}

// Qt also sends Esc and the title bar's close button through reject(), so those cancel the start
// just as Chiudi does.
void Param::reject() {
    logica_.annulla();
    QDialog::reject();
}

void Param::cambiaDirectory() {
    const std::string scelta =
        platform::desktop().chooseFolder("Cambia Directory", platform::DataRoot::current().string());
    // No folder was chosen: the box keeps its text.
    if (scelta.empty())
        return;
    const std::string percorso = platform::windowsPath(scelta);
    if (percorso.empty()) {
        core::Messaggio("LocazioneDB: percorso fuori dall'archivio dei dati", 16);
        return;
    }
    // Only the box changes here; the new folder reaches the parameters at conferma().
    valori_[0]->setText(QString::fromStdString(percorso));
}

}  // namespace kaldu::ui

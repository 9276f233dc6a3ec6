// The company window: code, host code, name, type and product lines of one
// company, entered to add it or changed; nothing is stored here. The rules
// and the results the opener reads are in `scheda` (model/SchedaAzienda.h).
#pragma once

#include "model/SchedaAzienda.h"

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kaldu::model {
class Aziende;
}

namespace kaldu::ui {

class GruppoOpzioni;

class frmAzienda : public QDialog {
public:
    // `aziende`: the stored companies for the check of a code already in
    // use; `tipoImportazione`: the settings' import kind.
    frmAzienda(model::SchedaAzienda s, const model::Aziende* aziende, int16_t tipoImportazione,
               QWidget* parent = nullptr);
    ~frmAzienda() override;

    model::SchedaAzienda scheda;

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void attiva();
    void mostraLinee();
    void aggiungi();
    void modifica();
    void elimina();
    void conferma();
    void chiudi();
    void leggiCaselle();

    const model::Aziende* aziende_;
    int16_t tipoImportazione_;
    QLineEdit* azienda_ = nullptr;
    QLineEdit* vorsep_ = nullptr;
    QLabel* lblVorsep_ = nullptr;
    QLineEdit* descrizione_ = nullptr;
    std::unique_ptr<GruppoOpzioni> tipologia_;
    QListWidget* linee_ = nullptr;
    QPushButton* modifica_ = nullptr;
    QPushButton* elimina_ = nullptr;
};

}  // namespace kaldu::ui

// The general parameters window: the parameters of a company at an event,
// the station settings of the handheld terminals and of the back office,
// the host company code, the lines of the company in the event and the
// grid of its master accounts (DBGrid1). The rules and the store are in
// model::SchedaParametri; the window binds its controls to it and shows it
// again after each change. "Conferma" closes the window only when the
// store succeeded.
#pragma once

#include "model/SchedaParametri.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QWidget;

namespace kaldu::ui {

class GrigliaModificabile;
class GruppoOpzioni;

class frmParametri : public QDialog {
public:
    // Loads at once from the shared objects the shell has set.
    explicit frmParametri(QWidget* parent = nullptr);
    ~frmParametri() override;

    model::SchedaParametri scheda;

private:
    void carica();
    void mostra();
    void mostraGriglia();
    void rilascioCommerciale();
    void conferma();

    QCheckBox* casella(const char* nome, const char* testo, bool model::SchedaParametri::*campo);
    QLineEdit* testo(const char* nome, int lunghezza, std::string model::SchedaParametri::*campo);
    QLineEdit* numero(const char* nome, std::string model::SchedaParametri::*campo);

    struct Legami;
    std::unique_ptr<Legami> legami_;
    std::unique_ptr<GruppoOpzioni> optStampa_, artCol_, optTir_;
    QLineEdit* milioni_[2] = {};
    QLineEdit* rappr_[3] = {};
    QGroupBox* frameTir_ = nullptr;
    QGroupBox* frameQtaStd_ = nullptr;
    QGroupBox* frameLinee_ = nullptr;
    QLabel* lblLungMaxTaglio_ = nullptr;
    QListWidget* cmbLinea_ = nullptr;
    GrigliaModificabile* griglia_ = nullptr;
    bool mostrando_ = false;
};

}  // namespace kaldu::ui

// The event window: description, dates, initials, the two per-line options
// and the grid of participations (company, line, price list), each row
// entered through the participation dialog; "Modifica" and "Elimina" are
// greyed while no row is chosen. It stores nothing: the opener
// reads the hand-over values and scheda's confirmed rows once it closed
// (scheda.UserDataCount >= 1). The rules are in model::SchedaManifestazione;
// the companies and events it compares with come from `fonti`.
#pragma once

#include "model/SchedaAziendaManif.h"
#include "model/SchedaManifestazione.h"

#include <QDialog>
#include <array>
#include <vector>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace kaldu::ui {

class frmManifestazione : public QDialog {
public:
    // `righe`: stored participations shown at load (an existing event).
    frmManifestazione(model::ConsegnaManifestazione& consegna, model::FontiManifestazione fonti,
                      std::vector<model::RigaPartecipazione> righe = {}, QWidget* parent = nullptr);

    model::SchedaManifestazione scheda;

private:
    void carica(std::vector<model::RigaPartecipazione> righe);
    void mostraGriglia();
    void abilitaComandi();
    void leggiCampi();
    void riga(bool aggiungi);
    void elimina();
    void conferma();
    void chiudi();

    model::FontiManifestazione fonti_;
    QLineEdit* descrizione_ = nullptr;
    QDateEdit* inizio_ = nullptr;
    QDateEdit* scadenza_ = nullptr;
    QLineEdit* sigla_ = nullptr;
    QCheckBox* offerta_ = nullptr;
    QCheckBox* clienti_ = nullptr;
    QTableWidget* griglia_ = nullptr;
    std::array<QPushButton*, 3> comandi_{};  // Command1(0..2)
};

}  // namespace kaldu::ui

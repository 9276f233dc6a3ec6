// The offer print options window: binds its controls to
// printing::OpzioniStampa (the line entries, the three states, the record
// of ParametriStampaCorrenti, the margins' key rule and the save), and
// opens the page-footer window from "Piè di Pagina". The shell sets
// AziendaCorrente, ManifestazioneCorrenteCodice, ManifestazioneCorrente and
// SuffissoTitolo, then calls carica() and shows it modally.
#pragma once

#include "printing/OpzioniStampa.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kaldu::ui {

class frmOptStampa : public QDialog {
public:
    explicit frmOptStampa(QWidget* parent = nullptr);

    printing::OpzioniStampa scheda;

    // The load: common set-up, caption, entries, state and record shown.
    void carica();

private:
    void scegliLinea(int indice);
    void mostraStato();
    void mostraValori();
    void leggiValori();
    void conferma();

    QGroupBox* FrameLinea = nullptr;
    QLabel* lblLineee = nullptr;
    QComboBox* cmbLinea = nullptr;
    QGroupBox* Frame3 = nullptr;
    QLineEdit* txtIntestazione = nullptr;
    std::array<QLineEdit*, 16> txtIndirizzo{};  // txtIndirizzo1(0..7), txtIndirizzo2(0..7)
    std::array<QLineEdit*, 10> txtCons{};       // txtConsIta(0), (1), txtConsIng(0), ...
    QLineEdit* txtReportStampa = nullptr;
    QLineEdit* txtTop = nullptr;
    QLineEdit* txtBottom = nullptr;
    std::array<QCheckBox*, 8> caselle{};  // chkPagamento .. chkTotImporto
    QPushButton* cmdOK = nullptr;
};

}  // namespace kaldu::ui

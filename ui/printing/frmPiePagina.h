// The page-footer window: three pages picPiePagina(0..2) of five boxes
// txtPiePagina(0..14) bound to printing::PiePagina, switched by the tabs
// lblTab(0..2), which show only for the firm's company. "Conferma" copies
// the boxes into ParametriStampaCorrenti; nothing is stored here. Its keys
// go to no shell handler.
#pragma once

#include "printing/PiePagina.h"

#include <QDialog>
#include <array>

class QLabel;
class QPlainTextEdit;

namespace kaldu::ui {

class frmPiePagina : public QDialog {
public:
    explicit frmPiePagina(QWidget* parent = nullptr);

    printing::PiePagina scheda;

    void carica();
    // A click on tab k.
    void scegliScheda(int k);

    static constexpr QRgb kColoreSchedaCorrente = 0x3F327F;  // RGB(63, 50, 127)

private:
    bool eventFilter(QObject* o, QEvent* e) override;
    void mostraPagina();

    std::array<QLabel*, printing::PiePagina::kPagine> lblTab{};
    std::array<QWidget*, printing::PiePagina::kPagine> picPiePagina{};
    std::array<QPlainTextEdit*, printing::PiePagina::kPagine * printing::PiePagina::kLingue> txtPiePagina{};
};

}  // namespace kaldu::ui

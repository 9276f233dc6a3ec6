// The shell's mobile-device parameter window: the five barcode lengths and
// the mobile company, written to the globals LunghezzaBarcode* and
// AziendaMobileCorrente on "Conferma". Its length boxes show the current
// length, or the default length when the current one is not a number above
// 0; the system settings window reads the four defaults from the boxes
// TextLunghezzaArt, TextLunghezzaCol, TextLunghezzaCliente and
// TextLunghezzaListino without showing the window.
#pragma once

#include "model/ImpostazioniSistema.h"

#include <QDialog>
#include <array>

class QLineEdit;

namespace kaldu::ui {

class frmIosParametri : public QDialog {
public:
    explicit frmIosParametri(QWidget* parent = nullptr);

    // The four length boxes (article, colour, customer, price list) as
    // they read now.
    model::LunghezzePredefinite lunghezze() const;

private:
    void conferma();

    std::array<QLineEdit*, 5> lunghezze_{};
    QLineEdit* azienda_ = nullptr;
};

}  // namespace kaldu::ui

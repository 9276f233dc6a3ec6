// The product-line window: the code and description of one line of the
// company window's list, handed back through `scheda` (model/SchedaAzienda.h).
#pragma once

#include "model/SchedaAzienda.h"

#include <QDialog>

class QLineEdit;

namespace kaldu::ui {

class frmLinea : public QDialog {
public:
    explicit frmLinea(model::SchedaLinea linea, QWidget* parent = nullptr);

    model::SchedaLinea scheda;

private:
    void conferma();

    QLineEdit* linea_ = nullptr;
    QLineEdit* descrizione_ = nullptr;
};

}  // namespace kaldu::ui

// The link parameter window: the eight settings of the company's link
// parameter file, the run's two choices and whether to store the values;
// every rule is in warehouse::ParamDwh. Conferma checks and stores (a
// refusal is shown and the window stays open); Chiudi cancels the start.
#pragma once

#include "warehouse/AvvioDwh.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QLineEdit;

namespace kaldu::ui {

class Param : public QDialog {
public:
    explicit Param(warehouse::ParamDwh& logica, QWidget* parent = nullptr);

    void conferma();
    void reject() override;

private:
    void cambiaDirectory();

    warehouse::ParamDwh& logica_;
    std::array<QLineEdit*, warehouse::kRigheParametro> valori_{};
    QCheckBox* soloListini_ = nullptr;
    QCheckBox* azzera_ = nullptr;
    QCheckBox* memorizza_ = nullptr;
};

}  // namespace kaldu::ui

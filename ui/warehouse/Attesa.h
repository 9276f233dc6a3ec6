// The wait window of the warehouse load: shows itself, then a one-shot
// timer (Timer1, 1000 ms, enabled once the window is on screen) runs the
// load through warehouse::AvvioDwh, shows the log window and closes. While
// the load runs the window cannot be closed, and it stays drawn: the load
// processes pending window messages as it goes.
#pragma once

#include "warehouse/AvvioDwh.h"

#include <QDialog>
#include <functional>

class QLabel;
class QTimer;

namespace kaldu::ui {

class Attesa : public QDialog {
public:
    explicit Attesa(warehouse::AvvioDwh& avvio, QWidget* parent = nullptr);

    // Shows the log window after the load; the Log window, modal, unless
    // replaced.
    std::function<void()> mostraLog;

    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void timer1();

    warehouse::AvvioDwh& avvio_;
    QLabel* label1_ = nullptr;
    QTimer* timer1_ = nullptr;
    bool inCorso_ = false;
};

}  // namespace kaldu::ui

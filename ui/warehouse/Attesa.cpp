// The wait window.
#include "ui/warehouse/Attesa.h"

#include "ui/common/Finestre.h"
#include "ui/common/Protetto.h"
#include "ui/warehouse/Log.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace kaldu::ui {

Attesa::Attesa(warehouse::AvvioDwh& avvio, QWidget* parent) : QDialog(parent), avvio_(avvio) {
    setObjectName("Attesa");
    setWindowTitle("DataWareHouse");
    label1_ = new QLabel(this);
    label1_->setObjectName("Label1");
    // The text centres its first line over the second with leading blanks:
    // its lines keep to the left, and the label as a whole sits in the
    // middle of the window.
    label1_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label1_->setTextFormat(Qt::PlainText);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label1_, 0, Qt::AlignCenter);
    timer1_ = new QTimer(this);
    timer1_->setObjectName("Timer1");
    timer1_->setInterval(1000);
    timer1_->setSingleShot(true);
    connect(timer1_, &QTimer::timeout, this, protetto([this] { timer1(); }));
    mostraLog = [this] {
        Log log(this);
        runModal(log);
    };
    resize(420, 120);
}

void Attesa::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    label1_->setText("                Attendere Prego .....\nCaricamento DataWareHouse in corso !!");
    repaint();
    if (!inCorso_)
        timer1_->start();
}

void Attesa::timer1() {
    timer1_->stop();
    inCorso_ = true;
    try {
        avvio_.esegui();
    } catch (...) {
        // The load skips its own errors; nothing else may keep the window up.
    }
    inCorso_ = false;
    if (mostraLog)
        mostraLog();
    accept();
}

void Attesa::reject() {
    if (inCorso_)
        return;  // the load cannot be left half-way from the window
    QDialog::reject();
}

}  // namespace kaldu::ui
